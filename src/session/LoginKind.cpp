/*
 * Maps arg6 to a login kind; any other text, empty included, gives None.
 */
#include "session/LoginKind.h"

namespace etb {

LoginKind loginKindFor(const QString& arg6) {
    if (arg6 == QLatin1String("KullaniciGirisi"))
        return LoginKind::Kullanici;
    if (arg6 == QLatin1String("TCKimlikNoGirisi"))
        return LoginKind::TCKimlik;
    return LoginKind::None;
}

} // namespace etb
