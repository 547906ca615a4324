#pragma once
#include <QString>

namespace etb {

// The operating modes of argument 5 (see the operations table, operations/Registry.h).
enum class Mode {
    TebligatKontrol,
    VergiNoSgkBirlestir,
    InteraktifVergiDairesi,
    PosKontrol,
    YeniEBeyannameAracilikSozlesmesiDefter,
    YeniEBeyannameAracilikSorumlulukSozlesmesi,
    MeslekOdalariAracilikSorumlulukSozlesmesi,
    EVergiLevhasi,
    Giris,   // "Giriş" and, as the default row, any other keyword
};

enum class LoginKind { None, Kullanici, TCKimlik };
LoginKind loginKindFor(const QString& arg6);

} // namespace etb
