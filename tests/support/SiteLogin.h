#pragma once
// The office's account on the training site, one for every test that logs in: the scenario's
// captcha and user blocks (what the site accepts), the arguments the host passes with them,
// and the two ways a page test logs in itself (through the login page, or by posting).
#include "support/PageScript.h"
#include "support/TrainingSite.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebEnginePage>

namespace etb::test {

// The captcha code the site's scenarios fix, so a person (or a test) can type it.
inline const QString kSiteCaptchaCode = QStringLiteral("K7P2M");

// The office's account: user code, parola and şifre, and the title the site shows once logged in.
inline QJsonObject siteUser(const QString& unvan) {
    return {{QStringLiteral("kullaniciKodu"), QStringLiteral("12345678")},
            {QStringLiteral("parola"), QStringLiteral("Parola.2024")},
            {QStringLiteral("sifre"), QStringLiteral("Sifre.2024")},
            {QStringLiteral("unvan"), unvan}};
}

// A scenario the tool logs into with that account: the captcha with its fixed code (or none),
// no message window after the login and no notifications; the keys of `extra` on top (an
// operation's block, notifications, delays).
inline QJsonObject loginScenario(const QString& unvan, const QJsonObject& extra = {}, bool captcha = true) {
    QJsonObject s{{QStringLiteral("captcha"),
                   captcha ? QJsonObject{{QStringLiteral("enabled"), true}, {QStringLiteral("code"), kSiteCaptchaCode}}
                           : QJsonObject{{QStringLiteral("enabled"), false}}},
                  {QStringLiteral("user"), siteUser(unvan)},
                  {QStringLiteral("messagePopup"), false},
                  {QStringLiteral("notifications"), QJsonArray{}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        s.insert(it.key(), it.value());
    return s;
}

// The three fields the login asks for, with the account's values (the title plays no part).
inline const QStringList& siteLoginFields() {
    static const QStringList fields{QStringLiteral("kullaniciKodu"), QStringLiteral("parola"), QStringLiteral("sifre")};
    return fields;
}

// Logs in on the site's login page in the acting page as a person does: the account typed into
// its fields, the code of the captcha the page shows, then the page's own giris(). Once the
// acting page has reached the application with its session, the reading page opens the same
// address. Fails naming the step that did not come.
inline ::testing::AssertionResult logInThroughLoginPage(TrainingSite& site, QWebEnginePage* acting,
                                                        QWebEnginePage* reading) {
    if (!load(acting, site.applicationRoot()))
        return ::testing::AssertionFailure() << "the login page did not load";
    const QString cid =
        js(acting, QStringLiteral("document.getElementById('captchaKKODU').contentDocument.getElementById('cid').value"))
            .toString();
    if (cid.isEmpty())
        return ::testing::AssertionFailure() << "the login page shows no captcha id";
    const QJsonObject user = siteUser(QString());
    QString script;
    for (const QString& field : siteLoginFields())
        script += QStringLiteral("document.getElementById(%1).value=%2;").arg(str(field), str(user.value(field).toString()));
    script += QStringLiteral("document.getElementById('dkKKODU').value=%1;giris();").arg(str(site.captchaCode(cid)));
    js(acting, script);
    const ::testing::AssertionResult in = waitUntil(
        "the application with its session after the login",
        [&] { return acting->url().toString().contains(QStringLiteral("token=")); });
    if (!in)
        return in;
    if (!load(reading, acting->url()))
        return ::testing::AssertionFailure() << "the application did not load in the reading page at "
                                             << acting->url().toString().toStdString();
    return ::testing::AssertionSuccess();
}

// Logs in by posting the account to the site's login address, as the page's giris() does; the
// application's address with the session the site answers (the application's root when the
// site answered none).
inline QUrl logInByPost(TrainingSite& site) {
    const QJsonObject user = siteUser(QString());
    QJsonObject body;
    for (const QString& field : siteLoginFields())
        body.insert(field, user.value(field));
    const TrainingSite::Response r = site.post(site.applicationUrl(QStringLiteral("/giris")), QJsonDocument(body).toJson());
    return site.applicationUrl(QJsonDocument::fromJson(r.body).object().value(QStringLiteral("adres")).toString());
}

} // namespace etb::test
