#pragma once
#include "adapters/HostDatabase.h"

#include <QString>
#include <QVector>

namespace etb {

// One row of the branch query, every column as text.
struct SgkBranch {
    QString IsyeriTuru;          // "1" for the main record, "3" for every other branch
    QString subeno;
    QString isyeri_kodu;         // the site's workplace code list
    QString subea;               // branch name
    QString vergino;
    QString IsyeriKodu;          // sek + mes (shown nowhere, transferred nowhere)
    QString YeniUniteKodu;
    QString EskiUniteKodu;
    QString IsyeriSiraNo;
    QString IlKodu;
    QString AltIsverenNumarasi;  // "000" when the host has none
};

// The branches of a branch query read, in the order the database gave them.
QVector<SgkBranch> branchesOf(const HostRows& rows);

// What the "İşyeri Türü" column shows for a stored value: "Merkez" for 1, "Mükellefiyetsiz Şube"
// for 3 (the value taken as an integer); any other value keeps its own text.
QString workplaceKindText(const QString& value);

} // namespace etb
