#include "operations/sgk/SgkMerge.h"

#include "browser/ReadingView.h"
#include "operations/sgk/SgkState.h"
#include "operations/sgk/SgkStatements.h"
#include "runtime/Timing.h"

namespace etb {

namespace {

const QString kMenuText =
    QStringLiteral("Vergi Kimlik Numarası ile SGK Sicil Numarası Birleştirmesine İlişkin Bildirimler");
const QString kMiniButtonClass = QStringLiteral("csc-mini-button csc-mini-button--font-icon");
const QString kPopupClass = QStringLiteral("cs-popup-window iv");
const QString kConfirmation = QStringLiteral("işyeri bilginiz kayıt edilmiştir");

void waitPanel(Session& s, bool visible) {
    if (SgkPanels* p = sgkState(s).panels)
        p->setWaitPanelVisible(visible);
}

// The first element of the class (in document order) whose parent's outer HTML holds the
// marker, with the asked properties.
std::optional<Element> byMarker(ReadingView& web, const QString& cls, const QString& marker, QVector<Prop> props) {
    Query q;
    q.source = Source::ByClass;
    q.arg = cls;
    q.any = {Rule{{Test{Prop::ParentOuterHTML, Test::Contains, marker}}}};
    q.props = std::move(props);
    q.limit = 1;
    const QVector<Element> found = web.query(q);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

// Clicks the first "csc-button" whose value is the text; nothing when there is none.
void clickButton(ReadingView& web, const QString& value) {
    Query q;
    q.source = Source::ByClass;
    q.arg = QStringLiteral("csc-button");
    q.any = {Rule{{Test{Prop::Value, Test::Equals, value}}}};
    q.limit = 1;
    const QVector<Element> found = web.query(q);
    if (!found.isEmpty())
        web.click(found.first());
}

// The taxpayer selection button, found by its marker and clicked through its id.
void openTaxpayerWindow(ReadingView& web) {
    const auto button = byMarker(web, kMiniButtonClass, QStringLiteral("rel=\"tcknvknSec\""), {Prop::Id});
    if (!button)
        return;
    if (const auto target = elementWithId(web, button->get({Prop::Id}, Prop::Id)))
        web.click(*target);
}

// "Yeni Kayıt", then the taxpayer selection window. A missing element skips its click.
void newRecordAndTaxpayerWindow(Session& s) {
    try {
        clickButton(s.s.web, QStringLiteral("Yeni Kayıt"));
    } catch (const DomError&) {
    }
    try {
        openTaxpayerWindow(s.s.web);
    } catch (const DomError&) {
    }
}

// A list found by class and marker, looked up again by its id, set to the option whose value
// is the text (exactly); no change event is raised, and without such an option it stays.
void chooseOption(ReadingView& web, const QString& cls, const QString& marker, const QString& value) {
    try {
        const auto list = byMarker(web, cls, marker, {Prop::Id});
        if (!list)
            return;
        if (const auto target = elementWithId(web, list->get({Prop::Id}, Prop::Id)))
            web.selectOption(*target, value);
    } catch (const DomError&) {
        // Not a list, or the page failed: this field is skipped, the transfer goes on.
    }
}

} // namespace

void BtnVergiNoSgkBirlestirClick(Session& s) {
    // The field checks, the login and its wait; a rejected login is reported as every
    // operation reports it, and the form closes.
    if (!s.pr_OturumAc()) {
        if (s.gHataOlustu && !s.gLoginHata.isEmpty() && !s.codeRejected) {
            BilgiMesaji(s.s.dialogs, s.gLoginHata + QStringLiteral("\r\n") +
                                         QStringLiteral("Kullanıcı bilgilerinizi kontrol edip tekrar deneyiniz."));
            s.s.ui.requestClose();
        }
        return;
    }
    waitPanel(s, true);

    // The reading view's document, complete within its own limit.
    SiteDriver& d = s.driver;
    d.Sure = s.s.waiter.now();
    s.s.waiter.whileWait(
        d.Sure, d.Sure2, [&s] { return s.s.web.readyState() < 4; },
        [&s] {
            BilgiMesaji(s.s.dialogs, QStringLiteral("Sayfa yüklenemedi!... Lütfen işlemi tekrarlayınız."));
            s.pr_GuvenliCikis();
            s.gHataOlustu = true;
        },
        QStringLiteral("BtnVergiNoSgkBirlestirClick: the reading view's document complete"));

    // The merge menu item and its "Yeni" entry, under one budget, clicked in the reading
    // view only.
    d.Sure = s.s.waiter.now();
    d.pr_ElemanBekle(kMenuText, kMenuClass);
    waitPanel(s, false);
    if (s.gHataOlustu)
        return;
    waitPanel(s, true);
    s.pr_SureBekle(Pause::SgkMenuBeforeClick);
    d.fn_ElemanBulTikla(kMenuText, kMenuClass, QString(), false);
    if (s.gHataOlustu)
        return;
    waitPanel(s, true);
    const QString yeni = kMenuText + QStringLiteral(" Yeni");
    d.pr_ElemanBekle(yeni, QString());
    waitPanel(s, false);
    if (s.gHataOlustu)
        return;
    waitPanel(s, true);
    d.fn_ElemanBulTikla(yeni, QString(), QString(), false);
    s.pr_SureBekle(Pause::SgkAfterNewEntry);
    waitPanel(s, false);

    // A new record with the taxpayer selection window; the branch panel for the person.
    newRecordAndTaxpayerWindow(s);
    if (SgkPanels* p = sgkState(s).panels)
        p->showBranchPanel();
}

void BtnFirmaSubeleriniGetirClick(Session& s) {
    SgkState& st = sgkState(s);
    // The taxpayer the person picked on the site: the first "csc-textbox" under its marker.
    std::optional<Element> field;
    try {
        field = byMarker(s.s.web, QStringLiteral("csc-textbox"), QStringLiteral("rel=\"tcknvkn\""), {Prop::Value});
    } catch (const DomError&) {
    }
    const QString vergiNo = field ? field->get({Prop::Value}, Prop::Value) : QString();
    if (vergiNo.isEmpty()) {
        BilgiMesaji(s.s.dialogs, QStringLiteral("Firma vergi kimlik numarasına ulaşılamadı."));
        throw SilentAbort{};
    }
    st.subelerOpen = false;
    st.subeler.clear();
    st.subeler = sgkSubeleri(s.s.db.read(QKlavuzSubeler, klavuzSubelerParams(vergiNo)));
    st.subelerOpen = true;
    if (st.panels)
        st.panels->showBranches(st.subeler);
}

void BtnSubeBilgisiniAktarClick(Session& s) {
    SgkState& st = sgkState(s);
    // Its confirmation watch lets clicks through: a second transfer does not start inside it.
    if (st.transferRunning)
        return;
    if (!st.subelerOpen)
        throw DatabaseError("QKlavuzSubeler: Cannot perform this operation on a closed dataset");
    if (st.subeler.isEmpty())
        return;
    int current = st.panels ? st.panels->focusedRow() : 0;
    if (current < 0 || current >= st.subeler.size())
        current = 0;
    const SgkSube row = st.subeler.at(current);
    st.transferRunning = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{st.transferRunning};

    ReadingView& web = s.s.web;
    chooseOption(web, QStringLiteral("csc-combobox"), QStringLiteral("rel=\"isyeriTuru1\""), row.IsyeriTuru);
    chooseOption(web, QStringLiteral("csc-combobox csc-required"), QStringLiteral("rel=\"isyeriTuru\""),
                 row.isyeri_kodu);
    try {
        Query q;
        q.source = Source::ByClass;
        q.arg = QStringLiteral("csc-required csc-maskfield");
        q.limit = 4;
        const QVector<Element> masked = web.query(q);
        const QString values[4] = {row.YeniUniteKodu, row.EskiUniteKodu, row.IsyeriSiraNo, row.AltIsverenNumarasi};
        for (int i = 0; i < masked.size() && i < 4; ++i) {
            try {
                web.setValue(masked.at(i), values[i]);
            } catch (const DomError&) {
            }
        }
    } catch (const DomError&) {
    }
    chooseOption(web, QStringLiteral("csc-combobox csc-required"), QStringLiteral("rel=\"ilKodu\""), row.IlKodu);
    try {
        clickButton(web, QStringLiteral("Kaydet"));
    } catch (const DomError&) {
    }

    // The site's message windows, watched at once and for as long as one is open (the person
    // reads and closes it); the watch ends when the form is closing.
    bool confirmed = false;
    Query popups;
    popups.source = Source::ByClass;
    popups.arg = kPopupClass;
    popups.props = {Prop::TextContent};
    for (;;) {
        if (s.closeHandled())
            throw SilentAbort{};
        QVector<Element> open;
        try {
            open = web.query(popups);
        } catch (const DomError&) {
            break;   // the page has gone: no window is left
        }
        if (!open.isEmpty() && open.first().get(popups.props, Prop::TextContent).contains(kConfirmation))
            confirmed = true;
        if (open.isEmpty())
            break;
        s.s.waiter.pumpOnce(Pause::SgkWatchTurn);
    }
    if (!confirmed)
        return;
    // The next record, with the taxpayer selection window again.
    newRecordAndTaxpayerWindow(s);
}

} // namespace etb
