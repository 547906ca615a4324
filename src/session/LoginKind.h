/*
 * The login kinds, and loginKindFor, which picks one from arg6's text.
 */
#pragma once
#include <QString>

namespace etb {

enum class LoginKind { None, Kullanici, TCKimlik };
LoginKind loginKindFor(const QString& arg6);

} // namespace etb
