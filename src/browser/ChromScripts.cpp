/*
 * Builds JavaScript statements as plain strings for the acting view; nothing runs here. Values and
 * looked-up ids go through jsLiteral, while the fixed ids and class names are written in as they
 * stand.
 */
#include "browser/ChromScripts.h"

#include "browser/ScriptLiteral.h"

namespace etb {

namespace ChromScripts {

QString clickById(const QString& id) {
    return QStringLiteral("document.getElementById(") + jsLiteral(id) + QStringLiteral(").click();");
}

// The loop sits in a function that is called at once, so that return ends the scan at the first
// cell whose trimmed text matches; with no matching cell nothing is clicked.
QString clickByIdWhenCellShows(const QString& id, const QString& cellText) {
    return QStringLiteral("(function(){var c=document.getElementsByTagName(\"TD\");"
                          "for(var i=0;i<c.length;i++){if(c[i].textContent.trim()===") +
           jsLiteral(cellText) + QStringLiteral("){document.getElementById(") + jsLiteral(id) +
           QStringLiteral(").click();return;}}})();");
}

// No closing semicolon: the function's value is the result of the statement. The caller reads it
// back as false when the element is missing or no cell matches.
QString elementWhileCellShows(const QString& id, const QString& cellText) {
    return QStringLiteral("(function(){if(document.getElementById(") + jsLiteral(id) +
           QStringLiteral(")===null)return false;var c=document.getElementsByTagName(\"TD\");"
                          "for(var i=0;i<c.length;i++){if(c[i].textContent.trim()===") +
           jsLiteral(cellText) + QStringLiteral(")return true;}return false;})()");
}

QString valueById(const QString& id, const QString& value) {
    return QStringLiteral("document.getElementById(") + jsLiteral(id) + QStringLiteral(").value=") +
           jsLiteral(value) + QLatin1Char(';');
}

// For example, id "due" and value "01.02.2024" give
// document.getElementById("date-due").value="01.02.2024";
QString dateValueById(const QString& id, const QString& value) {
    return valueById(QStringLiteral("date-") + id, value);
}

// The index is spliced in bare, not as a literal, so it is filtered to digits first.
QString subMenuClick(const QString& position) {
    // The position comes from our own query; anything but digits is left out rather than
    // spliced into the statement.
    QString index;
    for (const QChar c : position)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            index += c;
    // If any character was dropped, the whole index is emptied. For example, "12" stays "12",
    // while "1a2" gives "" and the script becomes item().
    if (index.size() != position.size())
        index.clear();
    return QStringLiteral("document.getElementsByTagName(\"LI\").item(") + index +
           QStringLiteral(").getElementsByTagName(\"A\").item(0).click();");
}

QString popupClose() {
    return QStringLiteral("document.getElementsByClassName(\"cs-popup-close-btn\").item(0).click();");
}

QString tabClose() {
    return QStringLiteral("document.getElementsByClassName(\"csc-tab-close\").item(0).click()");
}

QString captchaId(const QString& frame, const QString& id) {
    // Reaches into the frame's own document through contentDocument, then sets the element with id
    // "cid" there.
    return QStringLiteral("document.getElementById(") + jsLiteral(frame) +
           QStringLiteral(").contentDocument.getElementById(\"cid\").value=") + jsLiteral(id);
}

// The "javascript:" prefix is read as a statement label, so the script is just the call to the
// page's giris function.
QString loginSubmit() { return QStringLiteral("javascript: giris();"); }

QString loginSubmitTckn() { return QStringLiteral("javascript: girisTckn();"); }

// The portal helpers reuse valueById and clickById with the portal's fixed field and button ids.
QString portalUserCode(const QString& value) { return valueById(QStringLiteral("gen__1056"), value); }

QString portalPassword(const QString& value) { return valueById(QStringLiteral("gen__1057"), value); }

QString portalLoginClick() { return clickById(QStringLiteral("gen__1064")); }

QString portalLogoutClick() { return clickById(QStringLiteral("gen__1002")); }

} // namespace ChromScripts

} // namespace etb
