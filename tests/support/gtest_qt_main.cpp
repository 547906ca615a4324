#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {
// Each test gets an application data folder of its own: a run's journal that one test leaves
// behind (a session never closed) is not handed back by the next test's session.
class FreshAppData : public ::testing::EmptyTestEventListener {
    std::unique_ptr<QTemporaryDir> dir_;
    void OnTestStart(const ::testing::TestInfo&) override {
        dir_ = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", dir_->path().toUtf8());
    }
};
} // namespace

// GoogleTest main for the whole suite: one QApplication, ready for Qt WebEngine.
int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("etebligat-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshAppData);
    return RUN_ALL_TESTS();
}
