// The two saved copies of a plate: their names and folders under the data root, folders made
// when missing, and a key that cannot lead a copy out of its folder.
#include "operations/levha/LevhaFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace etb;

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(LevhaFiles, NamesAndFoldersUnderTheDataRoot) {
    struct Case {
        const char* klavuz;
        const char* name;
        const char* keyFolder;
    };
    const QList<Case> cases = {
        {"00123", "2019_00123_Vergi_Levhası_12_03_2019_10_15_30.pdf", "00123"},
        {"..", "2019_.._Vergi_Levhası_12_03_2019_10_15_30.pdf", "__"},
        {"../x", "2019_.._x_Vergi_Levhası_12_03_2019_10_15_30.pdf", ".._x"},
        {"", "2019__Vergi_Levhası_12_03_2019_10_15_30.pdf", "_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.klavuz);
        const LevhaPaths y =
            levhaPaths("/veri/", {QString::fromUtf8(c.klavuz), "2019", "12.03.2019 10:15:30"});
        EXPECT_EQ(y.fileName, QString::fromUtf8(c.name));
        EXPECT_EQ(y.firstFile, "/veri/eVergi_Levhaları/" + y.fileName);
        EXPECT_EQ(y.secondFile,
                  "/veri/talpodata/" + QString::fromUtf8(c.keyFolder) + "/DÖKÜMANLAR/Vergi_Levhaları/" + y.fileName);
    }
}

TEST(LevhaFiles, BothCopiesAreWrittenAndMissingFoldersMade) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + "/";
    const LevhaNaming a{"00123", "2019", "12.03.2019 10:15:30"};
    const LevhaPaths y = levhaPaths(root, a);

    // Neither "eVergi_Levhaları" nor the company's folders exist yet.
    EXPECT_EQ(saveLevha(root, a, "%PDF-1 levha"), "");
    EXPECT_EQ(contents(y.firstFile), "%PDF-1 levha");
    EXPECT_EQ(contents(y.secondFile), "%PDF-1 levha");

    // A second plate of the same company: both folders are there now.
    const LevhaNaming b{"00123", "2018", "11.02.2018 09:00:00"};
    EXPECT_EQ(saveLevha(root, b, "%PDF-1 ikinci"), "");
    EXPECT_EQ(contents(levhaPaths(root, b).secondFile), "%PDF-1 ikinci");
    EXPECT_EQ(QDir(y.firstFolder).entryList(QDir::Files).size(), 2);
}

TEST(LevhaFiles, AFolderThatCannotBeMadeIsTheAnswerAndAnEarlierCopyStays) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + "/";
    const LevhaNaming a{"00123", "2019", "12.03.2019 10:15:30"};
    const LevhaPaths y = levhaPaths(root, a);
    struct Case {
        const char* blocker;      // a plain file where a folder is needed
        bool firstCopyWritten;
    };
    for (const Case& c : {Case{"eVergi_Levhaları", false}, Case{"talpodata", true}}) {
        SCOPED_TRACE(c.blocker);
        QDir(root).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(root));
        QFile blocker(root + QString::fromUtf8(c.blocker));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString why = saveLevha(root, a, "%PDF-1 levha");
        EXPECT_TRUE(why.startsWith("Klasör oluşturulamadı: ")) << why.toStdString();
        EXPECT_EQ(QFile::exists(y.firstFile), c.firstCopyWritten);
        EXPECT_FALSE(QFile::exists(y.secondFile));
    }
}

} // namespace
