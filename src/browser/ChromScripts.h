#pragma once
#include <QString>

namespace etb {

// The scripts the tool runs in the acting view's main frame. Every value is written as an
// escaped string literal (jsLiteral), so a plain id gives exactly the familiar statement,
// e.g. document.getElementById("gen__1010").click();
namespace ChromScripts {
QString clickById(const QString& id);
// Clicks the element only while a table cell of the page shows exactly `cellText` (blanks
// around it left out): a page still showing an earlier answer is not acted on.
QString clickByIdWhenCellShows(const QString& id, const QString& cellText);
// True once the element is there and a table cell of the page shows exactly `cellText`
// (blanks around it left out): what clickByIdWhenCellShows needs to act.
QString elementWhileCellShows(const QString& id, const QString& cellText);
QString valueById(const QString& id, const QString& value);
// Date fields: the site's visible date input carries the field id with "date-" in front.
QString dateValueById(const QString& id, const QString& value);
// Clicks the first link of list item number `position` (decimal text as fn_ElemanSiraBul
// gives it; an empty or non-numeric position gives item() and the script fails in the page).
QString subMenuClick(const QString& position);
// Closes the site's message pop-up (e-notifications).
QString popupClose();
// Closes the site's open tab (tax plates); without a closing semicolon, as the site takes it.
QString tabClose();

// Login: puts the captcha id into the hidden field "cid" of the captcha frame (captchaKKODU or
// captchaTCKN); without a closing semicolon.
QString captchaId(const QString& frame, const QString& id);
// Login: sends the user-code form, or the T.C. identity number form.
QString loginSubmit();
QString loginSubmitTckn();

// The interactive tax office view: its login fields and button, and its logout.
QString portalUserCode(const QString& value);
QString portalPassword(const QString& value);
QString portalLoginClick();
QString portalLogoutClick();
} // namespace ChromScripts

} // namespace etb
