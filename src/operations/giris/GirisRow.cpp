/*
 * Builds the login row once, on the first call, with designated initializers. Fields left out keep
 * their defaults, and the run hands the page over only when the login reports loggedIn.
 */
#include "operations/giris/GirisRow.h"

#include "operations/OperationTable.h"
#include "session/Session.h"
#include "login/LoginFlow.h"
#include "session/RunState.h"

namespace etb {

// C++20 designated initializers must name fields in their declaration order, so a new field has to
// go in that order.
const OperationRow& girisRow() {
    static const OperationRow row{
        .keyword = QStringLiteral("Giriş"),
        .caption = QStringLiteral("Yeni Vedop Sitesine Giriş"),
        .buttonCaption = QStringLiteral("Giriş Yap"),
        .button = QStringLiteral("BtnGirisYap"),
        .buttonTC = QStringLiteral("BtnGirisYapTC"),
        .prologue = {.timeoutLogs = false,
                     .pageOnSuccess = Page::TSWeb,
                     .maximizeOnSuccess = true,
                     .logSuccess = false,
                     .clearsLoginHata = true},
        .run =
            [](Session& s) {
                // Logged in: the application is the person's from here on.
                if (loginFlow(s).BtnGirisYapClick().loggedIn())
                    runState(s).handOverPage();
            },
    };
    return row;
}

} // namespace etb
