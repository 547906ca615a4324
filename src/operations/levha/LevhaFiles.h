#pragma once
#include <QByteArray>
#include <QString>

namespace etb {

// The naming fields of one plate, taken when its company's "Görüntüle" is pressed: they name
// and file the document that answers it, whenever it arrives.
struct LevhaNaming {
    QString klavuz;  // gKlavuz: the company's key
    QString year;          // gVergiLevhasiYil
    QString approvalTime;  // gVergiLevhasiTarih: the approval time with "." for "/"
};

// Where a plate is saved under the data root (argument 9, used as given: it is expected to end
// with a separator).
struct LevhaPaths {
    QString fileName;      // year_key_Vergi_Levhası_time.pdf, safe as one file name
    QString firstFolder;     // root + "eVergi_Levhaları/"
    QString firstFile;      // firstFolder + fileName
    QString secondFolder;  // root + "talpodata/" + key + "/DÖKÜMANLAR/Vergi_Levhaları/"
    QString secondFile;   // secondFolder + fileName
};

// The file name and the two copies of a plate. The key becomes one folder name in the second
// path: separators and characters no file name may hold turn into "_", and a key of dots only
// ("." or "..") has its dots turned into "_", so the copy stays inside "talpodata".
LevhaPaths levhaPaths(const QString& dataRoot, const LevhaNaming& naming);

// Writes both copies of a plate, making every missing folder first ("eVergi_Levhaları"
// included). A copy is written to a temporary file and renamed into place when complete, so a
// failed write leaves no truncated file under the name (a copy written before stays).
// Answers "" on success, else the reason (which copy, the path and the system's error).
QString saveLevha(const QString& dataRoot, const LevhaNaming& naming, const QByteArray& body);

} // namespace etb
