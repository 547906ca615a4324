#include "operations/levha/VergiLevhasiBatch.h"

#include "operations/Documents.h"

#include "browser/ChromScripts.h"
#include "browser/ReadingView.h"
#include "operations/levha/LevhaMenuRows.h"
#include "operations/levha/LevhaState.h"
#include "operations/levha/LevhaStatements.h"
#include "runtime/Timing.h"

namespace etb {

namespace {

const QString kMaskField = QStringLiteral("csc-maskfield");
const QString kButton = QStringLiteral("csc-button");

// The "Görüntüle" button of the reading view (class "csc-button", the value or the id), as
// the class-and-value click looks for it; nothing when the page shows none.
std::optional<QString> goruntuleDugmesi(ReadingView& web) {
    const QString text = QStringLiteral("Görüntüle");
    Query q;
    q.source = Source::ByClass;
    q.arg = kButton;
    q.any = {Rule{{Test{Prop::Value, Test::Equals, text}}}, Rule{{Test{Prop::Id, Test::Equals, text}}}};
    q.props = {Prop::Id};
    q.limit = 1;
    const QVector<Element> found = web.query(q);
    if (found.isEmpty())
        return std::nullopt;
    return found.first().values.value(0);
}

// Presses "Görüntüle" in the acting view for one company (while its page shows the chosen
// plate's approval code) and waits, bounded, until the plate that answers it has been saved
// or has failed. The naming fields are the company's, taken at the press: the company waits
// from the click on, so a download started by an earlier press during the pause before it is
// not taken for this one.
void goruntuleVeBekle(Session& session, const LevhaAdlandirma& adlandirma, const QString& onayKodu) {
    LevhaState& st = levhaState(session);
    const std::optional<QString> id = goruntuleDugmesi(session.s.web);
    if (!id) {
        session.pr_LogYaz(adlandirma.klavuz + QStringLiteral(" Vergi levhası görüntülenemedi: \"Görüntüle\" düğmesi bulunamadı."));
        return;
    }
    session.s.ui.setActivePage(Page::TSChrom);
    session.pr_SureBekle(Pause::ChromClick);
    levhaBekle(session, adlandirma);
    session.driver.CodeStr = ChromScripts::clickByIdWhenCellShows(*id, onayKodu);
    session.driver.runChromScript(session.driver.CodeStr);
    const qint32 start = session.s.waiter.now();
    // The site's moment to answer, then the rest of the company's limit. A plate that has
    // arrived is saved from a queued call: its save is let finish (its own limits bound it).
    session.pr_SureBekle(Pause::LevhaStep);
    const qint64 limit = scaled(Pause::LevhaDownloadLimit);
    const qint64 saveLimit = limit + scaled(Pause::DocumentTotal);
    while (!st.indirmeBitti) {
        const qint64 passed = tickDistance(start, session.s.waiter.now());
        if (passed > (st.indirmeGeldi ? saveLimit : limit))
            break;
        session.s.waiter.pumpOnce(20);
    }
    if (!st.indirmeGeldi)
        session.pr_LogYaz(adlandirma.klavuz +
                          QStringLiteral(" Vergi levhası indirilemedi: belge beklenen sürede gelmedi."));
    // Whatever comes from now on is nobody's.
    st.bekleyen.reset();
}

// Reads the query's plates into MemVergiLevhasi. A site slow to answer still shows the
// previous query's table (or none yet): the table is read again until the answer has come,
// within its limit. False when it did not come; nothing read is kept then.
bool sorguCevabiniOku(Session& session, const LevhaNumaralari& numaralar) {
    LevhaState& st = levhaState(session);
    const QString sorgu = numaralar.vergiNoAlani.value_or(QString()) + QLatin1Char('|') +
                          numaralar.tcKimlikNoAlani.value_or(QString());
    const qint32 start = session.s.waiter.now();
    for (;;) {
        st.MemVergiLevhasi.clear();
        const bool tabloVar = pr_GetVergiLevhasiList(session);
        LevhaOkumasi okuma{sorgu, tabloVar, {}};
        for (const VergiLevhasiRow& row : st.MemVergiLevhasi)
            okuma.onayKodlari << row.OnayKodu;
        if (!cevapGelmedi(okuma, st.sonCevap)) {
            st.sonCevap = okuma;
            return true;
        }
        if (tickDistance(start, session.s.waiter.now()) > scaled(Pause::LevhaAnswerLimit)) {
            st.MemVergiLevhasi.clear();
            return false;
        }
        session.pr_SureBekle(Pause::LevhaReread);
    }
}

// One company: the query form, its plates, the plate choice and "Görüntüle".
void levhaFirmasiIsle(Session& session, const LevhaFirmasi& firma, std::optional<int> istenenYil) {
    LevhaState& st = levhaState(session);
    SiteDriver& d = session.driver;
    const QString& klavuz = firma.klavuz;

    // The form emptied, then the numbers by their lengths.
    d.fn_DegerleTikla(QStringLiteral("TEMİZLE"), kButton, true);
    session.pr_SureBekle(Pause::LevhaStep);
    const LevhaNumaralari numaralar = levhaNumaralari(firma.vergino, firma.TCNo);
    if (numaralar.vergiNoAlani)
        d.pr_AlanDoldur(QStringLiteral("rel=\"mukellefVergiNo\""), kMaskField, *numaralar.vergiNoAlani, false);
    if (numaralar.tcKimlikNoAlani)
        d.pr_AlanDoldur(QStringLiteral("rel=\"mukellefTCKimlikNo\""), kMaskField, *numaralar.tcKimlikNoAlani, false);
    if (!numaralar.sorgula) {
        // Not queried: the plates the page still shows are the previous company's.
        session.pr_LogYaz(hataliNumaraSatiri(klavuz));
        session.pr_LogYaz(levhaBulunamadiSatiri(klavuz));
        return;
    }
    d.fn_DegerleTikla(QStringLiteral("TAMAM"), kButton, true);
    session.pr_SureBekle(Pause::LevhaStep);
    if (!sorguCevabiniOku(session, numaralar)) {
        session.pr_LogYaz(cevapGelmediSatiri(klavuz));
        session.pr_LogYaz(levhaBulunamadiSatiri(klavuz));
        return;
    }
    session.pr_SureBekle(Pause::LevhaStep);

    // The plate of the wanted year, else the first one.
    const LevhaSecimi secim = levhaSec(st.MemVergiLevhasi, istenenYil, klavuz);
    for (const QString& line : secim.loglar)
        session.pr_LogYaz(line);
    if (secim.satir >= 0) {
        session.gVergiLevhasiYil = secim.yil;
        session.gVergiLevhasiTarih = secim.tarih;
        // The acting view gets its "TAMAM" a click pause later than the reading view: it acts
        // only once its page shows the chosen plate, never on the previous company's table.
        const QString onayKodu = st.MemVergiLevhasi.at(secim.satir).OnayKodu;
        d.pr_SinifElemanTikla(QStringLiteral("csc-mini-button"), secim.ButonName, true, onayKodu);
        session.pr_SureBekle(Pause::LevhaColour);
        d.fn_DegerleTikla(QStringLiteral("vrglvhRenk-gen__"), QStringLiteral("csc-radiobutton"), true);
        session.pr_SureBekle(Pause::LevhaStep);
        goruntuleVeBekle(session, LevhaAdlandirma{klavuz, secim.yil, secim.tarih}, onayKodu);
        pr_SekmeleriKapat(session);
    }
    if (st.MemVergiLevhasi.isEmpty())
        session.pr_LogYaz(levhaBulunamadiSatiri(klavuz));
}

} // namespace

void BtnEVergiLevhasiClick(Session& session) {
    const IndicatorsRunning indicators(session.s.ui);
    LevhaState& st = levhaState(session);
    // However the run ends (login refused, a menu wait given up, an error), no company waits
    // any more and the form is closed: the batch never leaves a hidden tool behind.
    const FormClosedAtEnd closeAtEnd(session.s.ui);
    struct NobodyWaitsAtEnd {
        LevhaState& st;
        ~NobodyWaitsAtEnd() { st.bekleyen.reset(); }
    } nobodyWaits{st};

    // Log in (the form is hidden before the wait for the site's answer).
    session.pr_OturumAc();
    if (!session.gGirisBasarili)
        return;

    // The plate page: the menu item, the entry, the entry again and its list item.
    if (!session.driver.pr_MenuSayfasinaGit(MenuSteps::levhaMenu()))
        return;
    if (!session.driver.pr_MenuSayfasinaGit(MenuSteps::levhaBilgileri()))
        return;
    if (!session.driver.pr_MenuSayfasinaGit(MenuSteps::levhaBilgileriBekle()))
        return;
    session.driver.pr_AltMenuTikla(QStringLiteral("Vergi Levhası Bilgileri"));
    session.pr_SureBekle(Pause::LevhaStep);
    session.s.ui.setActivePage(Page::TSChrom);

    // The companies of the key list.
    session.gEVergiLevhasiIndirilenFirmaListesi.clear();
    const FirmalarListesiSorgusu sorgu = QFirmalarListesi(session.gKlavuzListesi);
    const QVector<LevhaFirmasi> firmalar = levhaFirmalari(session.s.db.read(sorgu.statement, {}));
    if (firmalar.isEmpty()) {
        session.pr_LogYaz(firmaListesiBosSatiri(sorgu.text));
        return;
    }
    // A wanted year that is not a number: every company gets its first plate.
    const std::optional<int> istenenYil = istenenYilOku(session.gPosDonemYil);
    if (!istenenYil && !session.gPosDonemYil.trimmed().isEmpty())
        session.pr_LogYaz(istenenYilHataliSatiri(session.gPosDonemYil));

    {
        // The form is hidden for the batch: a small window shows which company it is at,
        // until the last one is done.
        BatchProgress progress(session.s.progress, int(firmalar.size()));
        for (int i = 0; i < firmalar.size(); ++i) {
            session.s.waiter.pumpOnce(0);
            const LevhaFirmasi& firma = firmalar.at(i);
            progress.at(i + 1, firma.klavuz);
            session.gKlavuz = firma.klavuz;
            session.pr_LogYaz(isleriBasliyorSatiri(firma.klavuz));
            // A page that fails for one company is that company's failure; the batch goes on.
            try {
                levhaFirmasiIsle(session, firma, istenenYil);
            } catch (const DomError& e) {
                st.bekleyen.reset();
                session.pr_LogYaz(firma.klavuz + QStringLiteral(" Vergi levhası işlemleri sırasında hata oluştu: ") +
                                  QString::fromUtf8(e.what()));
            }
            session.pr_LogYaz(isleriBittiSatiri(firma.klavuz));
        }
    }

    const QString mesaj = kapanisMesaji(session.gEVergiLevhasiIndirilenFirmaListesi);
    if (!mesaj.isEmpty())
        session.s.dialogs.plainMessage(mesaj);
}

bool pr_GetVergiLevhasiList(Session& session) {
    LevhaState& st = levhaState(session);
    Waiter& waiter = session.s.waiter;
    TableReader reader;
    reader.rule = vergiLevhasiCells();
    reader.pumpPerTable = true;
    bool tabloVar = false;
    reader.takeOver = [&st, &waiter, &tabloVar](const TextMatrix& grid) {
        tabloVar = tabloVar || levhaTablosuMu(grid);
        st.MemVergiLevhasi += levhaSatirlari(grid, [&waiter] { waiter.pumpOnce(0); });
    };
    session.driver.pr_TablolariTara(reader);
    return tabloVar;
}

void pr_SekmeleriKapat(Session& session) {
    Query all;
    all.source = Source::ByClass;
    all.arg = QStringLiteral("csc-tab-close");
    const qsizetype count = session.s.web.query(all).size();
    Query first = all;
    first.limit = 1;
    for (qsizetype i = 0; i < count; ++i) {
        const QVector<Element> now = session.s.web.query(first);
        if (!now.isEmpty())
            session.s.web.click(now.first());
        session.driver.CodeStr = ChromScripts::tabClose();
        session.driver.runChromScript(session.driver.CodeStr);
    }
}

bool levhaDownload(Session& session, const QUrl& url, const QString& suggestedName) {
    if (!session.gEVergiLevhasi)
        return false;
    LevhaState& st = levhaState(session);
    if (!st.bekleyen || st.indirmeGeldi) {
        session.pr_LogYaz(QStringLiteral("Beklenmeyen vergi levhası indirmesi yok sayıldı: ") + suggestedName);
        return true;
    }
    const LevhaAdlandirma adlandirma = *st.bekleyen;
    st.bekleyen.reset();
    st.indirmeGeldi = true;
    const quint64 basim = st.basim;
    Session* s = &session;
    const QString address = url.toString(QUrl::FullyEncoded);
    session.post([s, adlandirma, address, suggestedName, basim] {
        levhaIndir(*s, adlandirma, address, suggestedName);
        LevhaState& now = levhaState(*s);
        if (now.basim == basim)
            now.indirmeBitti = true;
    });
    return true;
}

bool levhaIndir(Session& session, const LevhaAdlandirma& adlandirma, const QString& address,
                const QString& suggestedName) {
    QByteArray body;
    QString reason = fetchDocument(session.s.http, address, &body);
    if (reason.isEmpty())
        reason = levhaKaydet(session.gAnaDizin, adlandirma, body);
    if (!reason.isEmpty()) {
        session.pr_LogYaz(adlandirma.klavuz + QStringLiteral(" Vergi levhası indirilemedi (\"") + suggestedName +
                          QStringLiteral("\"): ") + reason);
        return false;
    }
    const QString name = levhaYollari(session.gAnaDizin, adlandirma).dosyaAdi;
    session.gEVergiLevhasiIndirilenFirmaListesi << indirilenLevhaSatiri(adlandirma.klavuz, adlandirma.yil);
    session.pr_LogYaz(QLatin1Char('"') + name + QStringLiteral("\" isimli tebligat dosyanız bsşarıyla indirildi."));
    session.pr_LogYaz(suggestedName);
    return true;
}

} // namespace etb
