// The progress window of a long run: in the corner of the screen the tool's form is on, never
// taking the focus, stepping aside while a message of the tool is open (the message takes the
// keys) and coming back with its text once the message is answered.
#include "app/ProgressWindow.h"
#include "dialog/DlgBox.h"
#include "dialog/Dialogs.h"
#include "support/WaitUntil.h"


#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

using etb::test::waitUntil;

namespace {

bool inside(const QWidget* widget, const QWidget* window) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w == window)
            return true;
    return false;
}

TEST(ProgressWindow, StaysInTheCornerAndStepsAsideForAMessageThatTakesTheKeys) {
    QWidget form;
    form.resize(386, 300);
    QLineEdit typing;   // what the person is typing in elsewhere
    typing.show();
    typing.activateWindow();
    typing.setFocus();
    ASSERT_TRUE(waitUntil("the person's field has the focus", [&] { return typing.hasFocus(); }));

    etb::ProgressWindow progress(&form);
    progress.showProgress(QStringLiteral("Tebligat listesi okunuyor…"));
    ASSERT_TRUE(waitUntil("the progress window shown", [&] { return progress.isVisible(); }));
    EXPECT_TRUE(typing.hasFocus()) << "the window takes no focus";
    EXPECT_FALSE(inside(QApplication::focusWidget(), &progress));
    // In the lower right corner of the form's screen, whole.
    const QRect area = form.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(progress.frameGeometry()));
    EXPECT_GT(progress.geometry().left(), area.center().x());
    EXPECT_GT(progress.geometry().top(), area.center().y());

    // A message of the tool while the window shows: looked at while it is open, then answered.
    struct Seen {
        bool message = false;
        bool progressVisible = true;
        bool messageHasTheKeys = false;
    } seen;
    QTimer look;
    look.setInterval(10);
    int looks = 0;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // The message is given a moment to take the keys (at most two seconds).
        if (!inside(QApplication::focusWidget(), box) && ++looks < 200)
            return;
        seen.message = true;
        seen.progressVisible = progress.isVisible();
        seen.messageHasTheKeys = inside(QApplication::focusWidget(), box);
        look.stop();
        box->done(etb::mrOk);
    });
    look.start();
    etb::WidgetDialogs dialogs(&form);
    etb::BilgiMesaji(dialogs, QStringLiteral("Tebligat listesi sayfada belirmedi; tebligatlar kontrol edilemedi."));
    look.stop();

    ASSERT_TRUE(seen.message) << "the message was shown";
    EXPECT_FALSE(seen.progressVisible) << "the window does not cover the message";
    EXPECT_TRUE(seen.messageHasTheKeys) << "the message takes the keys";
    // Back once the message is answered, with its text.
    ASSERT_TRUE(waitUntil("the progress window back after the message", [&] { return progress.isVisible(); }));
    EXPECT_EQ(progress.text(), QStringLiteral("Tebligat listesi okunuyor…"));

    // Hidden at the end of the run, and no message brings it back.
    progress.hideProgress();
    EXPECT_FALSE(progress.isVisible());
}

} // namespace
