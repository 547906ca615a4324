#pragma once
#include <QString>

#include <utility>

namespace etb {

// The fixed controls of the main form that the logic reads, fills, shows, hides or focuses
// (the operations' buttons are named by the operations table). Each widget carries its name
// as objectName (see ctlName).
#define ETB_CONTROLS(X)                                                                            \
    X(EdtKullaniciKodu) X(EdtParola) X(EdtSifre)                                                   \
    X(EdtDogrulamaKodu) X(EdtDogrulamaKoduTC)                                                      \
    X(EdtTCKimlikNo) X(EdtGun) X(EdtAy) X(EdtYil) X(EdtAnne1) X(EdtAnne2) X(EdtYakinTCNo)          \
    X(CaptchaImg) X(CaptchaImgTC) X(BtnCapthcaYenile) X(BtnCapthcaYenileTC)                        \
    X(LblDogrulamaKodu) X(LblDogrulamaKoduTC) X(Bekle) X(BekleTC) X(LblUyari)                      \
    X(BtnKapat)

enum class Ctl {
#define ETB_ENUM(name) name,
    ETB_CONTROLS(ETB_ENUM)
#undef ETB_ENUM
};

QString ctlName(Ctl c);

// A control of the main form by its object name: one of the fixed controls above, or an
// operation's button, which the operations table names and the login pages make.
class Control {
public:
    Control(Ctl c) : name_(ctlName(c)) {}
    Control(QString name) : name_(std::move(name)) {}
    Control(const char* name) : name_(QString::fromLatin1(name)) {}
    const QString& name() const { return name_; }
    friend bool operator==(const Control& a, const Control& b) { return a.name_ == b.name_; }
    friend bool operator<(const Control& a, const Control& b) { return a.name_ < b.name_; }

private:
    QString name_;
};

// The pages of the page control PC, by index.
enum class Page {
    TSWeb = 0,
    TSChrom = 1,
    TSGiris = 2,
    TSLog = 3,
    cxTabSheet1 = 4,
    TSGirisTCKimlik = 5,
    TSInteraktifVergiDairesi = 6,
};

} // namespace etb
