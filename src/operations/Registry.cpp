/*
 * Builds the operations table once and looks rows up in it by keyword or by mode. Each row ties a
 * mode and keyword to its caption, button controls, prologue flags and handlers. Rows leave unused
 * handlers empty, so callers test a handler before calling it, as registerOperationStatements
 * does. Lookups scan in row order and fall back to the last row, the login row, so that row must
 * stay last.
 */
#include "operations/Registry.h"

#include "session/Session.h"
#include "operations/Documents.h"
#include "operations/pos/PosQuery.h"
#include "operations/pos/PosStatements.h"
#include "operations/sozlesme/SozlesmeEntry.h"
#include "operations/sozlesme/SozlesmeStatements.h"
#include "operations/levha/VergiLevhasiBatch.h"
#include "operations/tebligat/TebligatCheck.h"
#include "operations/tebligat/TebligatStatements.h"
#include "operations/sgk/SgkMerge.h"
#include "operations/sgk/SgkStatements.h"

namespace etb {

namespace {

// Builds a prologue that hides the form on success and stores the optional page as pageOnSuccess.
// Tebligat passes no page and pos passes TSChrom. Every other prologue field keeps its default.
PrologueVariant hideOnSuccess(std::optional<Page> page = std::nullopt) {
    PrologueVariant v;
    v.hideOnSuccess = true;
    v.pageOnSuccess = page;
    return v;
}

// Same shape for a row that maximizes instead of hiding. Here the page is required; each of the
// three contract rows passes one.
PrologueVariant maximizeOnSuccess(Page page) {
    PrologueVariant v;
    v.maximizeOnSuccess = true;
    v.pageOnSuccess = page;
    return v;
}

// Order matters: lookups take the first matching row, and their fallback is whichever row is
// pushed last.
std::vector<OperationRow> makeRows() {
    std::vector<OperationRow> rows;

    OperationRow tebligat;
    tebligat.mode = Mode::TebligatKontrol;
    tebligat.keyword = QStringLiteral("TebligatKontrol");
    tebligat.caption = QStringLiteral("e-Tebligat Otomatik Kontrol");
    tebligat.opensDatabase = true;
    tebligat.databaseBeforeCaption = true;
    tebligat.buttonCaption = QStringLiteral("e-Tebligat Kontrol");
    tebligat.button = Ctl::BtnETebligatKontrol;
    tebligat.buttonTC = Ctl::BtnETebligatKontrolTC;
    tebligat.prologue = hideOnSuccess();
    tebligat.run = &BtnETebligatKontrolClick;
    tebligat.registerStatements = &registerTebligatStatements;
    tebligat.download = &tebligatDownload;
    // The notifications found (stored whatever the outcome of the check).
    tebligat.handBack = &storeTebligatRows;
    rows.push_back(tebligat);

    OperationRow sgk;
    sgk.mode = Mode::VergiNoSgkBirlestir;
    sgk.keyword = QStringLiteral("VergiNoSgkBirlestir");
    sgk.caption =
        QStringLiteral("Vergi Kimlik Numarası ile SGK Sicil Numarası Birleştirmesine İlişkin Bildirim İşlemleri");
    sgk.opensDatabase = true;
    sgk.buttonCaption = QStringLiteral("Vergi Kimlik Numarası ile SGK Sicil Numarası Birleştir");
    sgk.button = Ctl::BtnVergiNoSgkBirlestir;
    sgk.buttonTC = Ctl::BtnVergiNoSgkBirlestirTC;
    // This prologue is set field by field because its mix of flags fits neither helper: no timeout
    // logs, safe logout on timeout, checks first, and indicators stopped on success.
    sgk.prologue.timeoutLogs = false;
    sgk.prologue.timeoutSafeLogout = true;
    sgk.prologue.checksFirst = true;
    sgk.prologue.stopIndicatorsOnSuccess = true;
    sgk.prologue.pageOnSuccess = Page::TSWeb;
    sgk.prologue.maximizeOnSuccess = true;
    sgk.prologue.logSuccess = false;
    sgk.run = &BtnVergiNoSgkBirlestirClick;
    sgk.registerStatements = &registerSgkStatements;
    rows.push_back(sgk);

    OperationRow portal;
    portal.mode = Mode::InteraktifVergiDairesi;
    portal.keyword = QStringLiteral("InteraktifVergiDairesi");
    portal.caption = QStringLiteral("İnteraktif Vergi Dairesi");
    // This row has only a start step. It has no button, run handler, statements or prologue
    // change, and opensDatabase keeps its default.
    portal.startStep = [](Session& s) { s.portalStartFirstHalf(); };
    rows.push_back(portal);

    OperationRow pos;
    pos.mode = Mode::PosKontrol;
    pos.keyword = QStringLiteral("PosKontrol");
    pos.caption = QStringLiteral("Yeni Vedop Pos Sorgula");
    pos.opensDatabase = true;
    pos.buttonCaption = QStringLiteral("Pos Kontrol");
    pos.button = Ctl::BtnPosKontrol;
    pos.buttonTC = Ctl::BtnPosKontrolTC;
    pos.prologue = hideOnSuccess(Page::TSChrom);
    pos.run = &BtnPosKontrolClick;
    pos.registerStatements = &registerPosStatements;
    rows.push_back(pos);

    OperationRow defter;
    defter.mode = Mode::YeniEBeyannameAracilikSozlesmesiDefter;
    defter.keyword = QStringLiteral("YeniEBeyannameAracilikSozlesmesiDefter");
    defter.caption = QStringLiteral("Yeni E-Beyanname Aracılık ve Sorumluluk Sözleşmesi Defter Bilgileri Girişi");
    defter.opensDatabase = true;
    // The button shows the full caption; the next two rows do the same.
    defter.buttonCaption = defter.caption;
    defter.button = Ctl::BtnYeniEBeyannameAracilikSozlesmesiDefter;
    defter.buttonTC = Ctl::BtnYeniEBeyannameAracilikSozlesmesiDefterTC;
    defter.prologue = maximizeOnSuccess(Page::TSChrom);
    defter.run = &BtnYeniEBeyannameAracilikSozlesmesiDefterClick;
    // Three rows share registerSozlesmeStatements, so registration calls it three times.
    defter.registerStatements = &registerSozlesmeStatements;
    rows.push_back(defter);

    OperationRow sozlesme;
    sozlesme.mode = Mode::YeniEBeyannameAracilikSorumlulukSozlesmesi;
    sozlesme.keyword = QStringLiteral("YeniEBeyannameAracilikSorumlulukSozlesmesi");
    sozlesme.caption = QStringLiteral("Yeni E-Beyanname Aracılık ve Sorumluluk Sözleşmesi Girişi");
    sozlesme.opensDatabase = true;
    sozlesme.buttonCaption = sozlesme.caption;
    sozlesme.button = Ctl::BtnYeniEBeyannameAracilikSorumlulukSozlesmesi;
    sozlesme.buttonTC = Ctl::BtnYeniEBeyannameAracilikSorumlulukSozlesmesiTC;
    sozlesme.prologue = maximizeOnSuccess(Page::TSWeb);
    sozlesme.run = &BtnYeniEBeyannameAracilikSorumlulukSozlesmesiClick;
    sozlesme.registerStatements = &registerSozlesmeStatements;
    rows.push_back(sozlesme);

    OperationRow meslek;
    meslek.mode = Mode::MeslekOdalariAracilikSorumlulukSozlesmesi;
    meslek.keyword = QStringLiteral("MeslekOdalariAracilikSorumlulukSozlesmesi");
    meslek.caption =
        QStringLiteral("Meslek Odaları Defter-Beyan Sistemi Kullanımı Aracılık ve Sorumluluk Sözleşmesi Girişi");
    meslek.opensDatabase = true;
    meslek.buttonCaption = meslek.caption;
    meslek.button = Ctl::BtnMeslekOdalariAracilikSorumlulukSozlesmesi;
    meslek.prologue = maximizeOnSuccess(Page::TSChrom);
    meslek.run = &BtnMeslekOdalariAracilikSorumlulukSozlesmesiClick;
    meslek.registerStatements = &registerSozlesmeStatements;
    rows.push_back(meslek);

    OperationRow levha;
    levha.mode = Mode::EVergiLevhasi;
    levha.keyword = QStringLiteral("EVergiLevhasi");
    levha.caption = QStringLiteral("Vergi Levhası Mükellef İşlemleri");
    levha.opensDatabase = true;
    levha.buttonCaption = QStringLiteral("E-Vergi Levhası");
    levha.button = Ctl::BtnEVergiLevhasi;
    // Sets hideBeforeWait rather than hideOnSuccess, and leaves maximizeOnSuccess at its default.
    levha.prologue.hideBeforeWait = true;
    levha.prologue.pageOnSuccess = Page::TSChrom;
    // Before the run, fills the warning label and shows it: several windows may open and close by
    // themselves during the download, and the person should not interfere.
    levha.startStep = [](Session& s) {
        s.s.ui.setText(Ctl::LblUyari,
                       QStringLiteral("İşlem sırasında birden fazla pencere açılabilir. İndirme işlemi bittiğinde "
                                      "otomatik olarak kapanacaktır. Lütfen müdahale etmeyin."));
        s.s.ui.setControlVisible(Ctl::LblUyari, true);
    };
    levha.run = &BtnEVergiLevhasiClick;
    // Each plate is filed under the company whose "Görüntüle" asked for it.
    levha.download = &plateDownload;
    rows.push_back(levha);

    // "Giriş", and the default row of any other keyword (its button only for "Giriş").
    OperationRow giris;
    giris.mode = Mode::Giris;
    giris.keyword = QStringLiteral("Giriş");
    giris.caption = QStringLiteral("Yeni Vedop Sitesine Giriş");
    giris.buttonCaption = QStringLiteral("Giriş Yap");
    giris.button = Ctl::BtnGirisYap;
    giris.buttonTC = Ctl::BtnGirisYapTC;
    giris.prologue.timeoutLogs = false;
    giris.prologue.pageOnSuccess = Page::TSWeb;
    giris.prologue.maximizeOnSuccess = true;
    giris.prologue.logSuccess = false;
    giris.prologue.clearsLoginHata = true;
    // A lambda is needed here because BtnGirisYapClick is a Session member, unlike the free
    // functions the other rows point to.
    giris.run = [](Session& s) { s.BtnGirisYapClick(); };
    // This must stay the final push: operationFor and operationOf return back() for anything they
    // do not match.
    rows.push_back(giris);
    return rows;
}

} // namespace

const std::vector<OperationRow>& operations() {
    // Built on the first call. A function-local static is initialized once, even under concurrent
    // first calls, and the returned reference stays valid for the rest of the program.
    static const std::vector<OperationRow> rows = makeRows();
    return rows;
}

void registerOperationStatements() {
    // Rows without a statement function are skipped: portal, levha and the login row.
    for (const OperationRow& r : operations())
        if (r.registerStatements)
            r.registerStatements();
}

// Linear scan; the first match wins. An unknown or empty keyword gets the last row, so
// operationFor("X") returns the Giriş row, just as operationFor("Giriş") does.
const OperationRow& operationFor(const QString& keyword) {
    for (const OperationRow& r : operations())
        if (r.keyword == keyword)
            return r;
    return operations().back();
}

// Same scan by mode, with the same fallback to the last row.
const OperationRow& operationOf(Mode mode) {
    for (const OperationRow& r : operations())
        if (r.mode == mode)
            return r;
    return operations().back();
}

// Tells a real match from the fallback, which operationFor cannot do: "X" and "Giriş" both yield
// the Giriş row there, but only "Giriş" gives true here.
bool keywordKnown(const QString& keyword) {
    for (const OperationRow& r : operations())
        if (r.keyword == keyword)
            return true;
    return false;
}

} // namespace etb
