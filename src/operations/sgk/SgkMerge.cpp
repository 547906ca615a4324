#include "operations/sgk/SgkMerge.h"

#include "browser/ReadingView.h"
#include "operations/sgk/SgkState.h"
#include "operations/sgk/SgkStatements.h"
#include "runtime/Timing.h"
#include "login/LoginFlow.h"
#include "session/RunFailure.h"
#include "session/RunState.h"

#include <optional>

namespace etb {

namespace {

const QString kMenuText =
    QStringLiteral("Vergi Kimlik Numarası ile SGK Sicil Numarası Birleştirmesine İlişkin Bildirimler");
const QString kMiniButtonClass = QStringLiteral("csc-mini-button csc-mini-button--font-icon");
const QString kPopupClass = QStringLiteral("cs-popup-window iv");
const QString kConfirmation = QStringLiteral("işyeri bilginiz kayıt edilmiştir");
const QString kNoTaxpayerWindow =
    QStringLiteral("Mükellef seçim penceresi açılamadı. Lütfen mükellefi sitede elle seçiniz.");

void waitPanel(Session& s, bool visible) {
    if (SgkPanels* p = sgkState(s).panels)
        p->setWaitPanelVisible(visible);
}

// The merge page's menu item or its entry, waited for under the budget that started in Sure.
void awaitMenuElement(Session& s, const QString& text, const QString& cls) {
    SiteDriver& d = s.driver;
    const bool there = s.services.waiter.waitForFrom(
        d.Sure, QStringLiteral("BtnVergiNoSgkBirlestirClick: the menu element \"%1\"").arg(text), Pause::WaitLimit,
        [&] { return d.fn_ElemanAra(text, cls); });
    if (there)
        return;
    waitPanel(s, false);
    s.driver.elementNeverCame(text);
    throw SilentAbort{};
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

Query buttonQuery(const QString& value) {
    Query q;
    q.source = Source::ByClass;
    q.arg = QStringLiteral("csc-button");
    q.any = {Rule{{Test{Prop::Value, Test::Equals, value}}}};
    q.limit = 1;
    return q;
}

Query taxpayerButtonQuery() {
    Query q;
    q.source = Source::ByClass;
    q.arg = kMiniButtonClass;
    q.any = {Rule{{Test{Prop::ParentOuterHTML, Test::Contains, QStringLiteral("rel=\"tcknvknSec\"")},
                   Test{Prop::Marked, Test::Equals, QString()}}}};
    q.props = {Prop::Id};
    q.limit = 1;
    return q;
}

// "Yeni Kayıt", then the taxpayer selection button of the new form (not the one of a form that
// stood before), each once it is there. One that never comes, or a click the page refuses, is
// said aloud; the person can still press it on the site.
void newRecordAndTaxpayerWindow(Session& s) {
    ReadingView& web = s.services.web;
    SiteDriver& d = s.driver;
    const QString newRecordText = QStringLiteral("Yeni Kayıt");
    bool clicked = false;
    try {
        Query old = taxpayerButtonQuery();
        old.any = {Rule{{Test{Prop::ParentOuterHTML, Test::Contains, QStringLiteral("rel=\"tcknvknSec\"")}}}};
        web.markAll(old);
        if (const auto button = d.awaitElement(buttonQuery(newRecordText), QStringLiteral("the \"Yeni Kayıt\" button"),
                                               Pause::ElementLimit)) {
            web.click(*button);
            clicked = true;
        }
    } catch (const DomError& e) {
        sayFailure(s, goesOn(FailureKind::PageError, QStringLiteral("the SGK merge: the \"Yeni Kayıt\" button's click"),
                             QStringLiteral("\"Yeni Kayıt\" tıklanamadı: ") + QString::fromUtf8(e.what()),
                             QStringLiteral("\"Yeni Kayıt\" düğmesine basılamadı. Lütfen sitede elle basınız.")));
        return;
    }
    if (!clicked) {
        sayFailure(s, goesOn(FailureKind::NotThere, QStringLiteral("the SGK merge: the \"Yeni Kayıt\" button"),
                             notThereLine(QStringLiteral("\"Yeni Kayıt\" (csc-button)")),
                             QStringLiteral("\"Yeni Kayıt\" düğmesi sayfaya gelmedi. Lütfen sitede elle basınız.")));
        return;
    }
    try {
        const auto button = d.awaitElement(taxpayerButtonQuery(), QStringLiteral("the new form's taxpayer selection button"),
                                           Pause::ElementLimit);
        const auto target = button ? elementWithId(web, button->get({Prop::Id}, Prop::Id)) : std::nullopt;
        if (target) {
            web.click(*target);
            return;
        }
        sayFailure(s, goesOn(FailureKind::NotThere, QStringLiteral("the SGK merge: the new form's taxpayer selection button"),
                             notThereLine(QStringLiteral("mükellef seçim düğmesi (rel=\"tcknvknSec\")")),
                             kNoTaxpayerWindow));
    } catch (const DomError& e) {
        sayFailure(s, goesOn(FailureKind::PageError, QStringLiteral("the SGK merge: the taxpayer selection button's click"),
                             QStringLiteral("Mükellef seçim düğmesi tıklanamadı: ") + QString::fromUtf8(e.what()),
                             kNoTaxpayerWindow));
    }
}

// One field of the transfer that did not take its value, and why.
struct FieldFailure {
    QString field;
    QString reason;
};

// A list found by class and marker, looked up again by its id, set to the option whose value
// is the text (exactly); no change event is raised. Without the list or such an option it
// stays as it was, and the failure says why.
std::optional<FieldFailure> chooseOption(ReadingView& web, const QString& field, const QString& cls,
                                         const QString& marker, const QString& value) {
    try {
        const auto list = byMarker(web, cls, marker, {Prop::Id});
        const auto target = list ? elementWithId(web, list->get({Prop::Id}, Prop::Id)) : std::nullopt;
        if (!target)
            return FieldFailure{field, QStringLiteral("alan sayfada yok")};
        if (web.selectOption(*target, value) < 0)
            return FieldFailure{field, QStringLiteral("listede \"") + value + QStringLiteral("\" değeri yok")};
        return std::nullopt;
    } catch (const DomError& e) {
        return FieldFailure{field, QString::fromUtf8(e.what())};
    }
}

// The site's message windows, each one there now.
Query popupQuery() {
    Query q;
    q.source = Source::ByClass;
    q.arg = kPopupClass;
    q.props = {Prop::TextContent};
    return q;
}

// The message windows that were not marked before the save: the site's answer to it.
Query answerQuery() {
    Query q = popupQuery();
    q.any = {Rule{{Test{Prop::Marked, Test::Equals, QString()}}}};
    return q;
}

} // namespace

void BtnVergiNoSgkBirlestirClick(Session& s) {
    // The field checks, the login and its wait; a rejected login is reported as every
    // operation reports it, and the form closes.
    LoginFlow& login = loginFlow(s);
    if (!login.pr_OturumAc().loggedIn())
        return;
    waitPanel(s, true);

    // The reading view's document, complete within its own limit.
    SiteDriver& d = s.driver;
    if (!s.services.waiter.waitFor(QStringLiteral("BtnVergiNoSgkBirlestirClick: the reading view's document complete"),
                            Pause::WaitLimit, [&s] { return s.services.web.readyState() >= 4; })) {
        waitPanel(s, false);
        sayFailure(s, endedRun(FailureKind::NotThere,
                               QStringLiteral("BtnVergiNoSgkBirlestirClick: the reading view's document complete"),
                               QStringLiteral("Okuma görünümündeki sayfa yüklenmedi; işlem sonlandırıldı."),
                               QStringLiteral("Sayfa yüklenemedi!... Lütfen işlemi tekrarlayınız.")));
        return;
    }

    // The merge menu item and its "Yeni" entry, under one budget, clicked in the reading
    // view only.
    d.Sure = s.services.waiter.now();
    awaitMenuElement(s, kMenuText, kMenuClass);
    waitPanel(s, false);
    if (runState(s).gHataOlustu())
        return;
    waitPanel(s, true);
    s.pr_SureBekle(Pause::SgkMenuBeforeClick);
    if (!d.fn_ElemanBulTikla(kMenuText, kMenuClass, QString(), false))
        s.pr_LogYaz(QStringLiteral("\"") + kMenuText + QStringLiteral("\" tıklanamadı."));
    if (runState(s).gHataOlustu())
        return;
    waitPanel(s, true);
    const QString newEntry = kMenuText + QStringLiteral(" Yeni");
    awaitMenuElement(s, newEntry, QString());
    waitPanel(s, false);
    if (runState(s).gHataOlustu())
        return;
    waitPanel(s, true);
    if (!d.fn_ElemanBulTikla(newEntry, QString(), QString(), false))
        s.pr_LogYaz(QStringLiteral("\"") + newEntry + QStringLiteral("\" tıklanamadı."));
    s.pr_SureBekle(Pause::SgkAfterNewEntry);
    waitPanel(s, false);

    // A new record with the taxpayer selection window; the branch panel for the person.
    newRecordAndTaxpayerWindow(s);
    if (SgkPanels* p = sgkState(s).panels)
        p->showBranchPanel();
    // The merge page is the person's from here on.
    if (!runState(s).gHataOlustu())
        runState(s).handOverPage();
}

void BtnFirmaSubeleriniGetirClick(Session& s) {
    SgkState& st = sgkState(s);
    // The taxpayer the person picked on the site: the first "csc-textbox" under its marker.
    std::optional<Element> field;
    try {
        field = byMarker(s.services.web, QStringLiteral("csc-textbox"), QStringLiteral("rel=\"tcknvkn\""), {Prop::Value});
    } catch (const DomError& e) {
        sayFailure(s, goesOn(FailureKind::PageError, QStringLiteral("BtnFirmaSubeleriniGetirClick: the taxpayer's tax number field"),
                             QStringLiteral("Vergi kimlik numarası alanı okunamadı: ") + QString::fromUtf8(e.what()),
                             QStringLiteral("Firma vergi kimlik numarasına ulaşılamadı.")));
        throw SilentAbort{};
    }
    // No taxpayer picked on the site yet: the person is told, nothing has failed.
    const QString taxNumber = field ? field->get({Prop::Value}, Prop::Value) : QString();
    if (taxNumber.isEmpty()) {
        BilgiMesaji(s.services.dialogs, QStringLiteral("Firma vergi kimlik numarasına ulaşılamadı."));
        throw SilentAbort{};
    }
    st.branchQueryOpen = false;
    st.branches.clear();
    st.branches = branchesOf(s.services.db.read(QKlavuzSubeler, klavuzSubelerParams(taxNumber)));
    st.branchQueryOpen = true;
    if (st.panels)
        st.panels->showBranches(st.branches);
}

namespace {

// The branch's values into the new form's fields, every field in its turn; one that does not
// take its value is logged with the page's reason and the next one is still set. The fields
// that did take stay as they are. The names of the fields that took nothing.
QStringList transferFields(Session& s, const SgkBranch& row) {
    ReadingView& web = s.services.web;
    QVector<FieldFailure> failed;
    auto keep = [&failed](std::optional<FieldFailure> f) {
        if (f)
            failed.append(*f);
    };
    keep(chooseOption(web, QStringLiteral("İşyeri Türü"), QStringLiteral("csc-combobox"),
                      QStringLiteral("rel=\"isyeriTuru1\""), row.IsyeriTuru));
    keep(chooseOption(web, QStringLiteral("İşyeri Kodu"), QStringLiteral("csc-combobox csc-required"),
                      QStringLiteral("rel=\"isyeriTuru\""), row.isyeri_kodu));
    const QString maskedNames[4] = {QStringLiteral("Yeni Unite Kodu"), QStringLiteral("Eski Unite Kodu"),
                                    QStringLiteral("İşyeri Sıra No"), QStringLiteral("Alt İşveren Numarası")};
    const QString maskedValues[4] = {row.YeniUniteKodu, row.EskiUniteKodu, row.IsyeriSiraNo, row.AltIsverenNumarasi};
    QVector<Element> masked;
    QString unreadable;
    try {
        Query q;
        q.source = Source::ByClass;
        q.arg = QStringLiteral("csc-required csc-maskfield");
        q.limit = 4;
        masked = web.query(q);
    } catch (const DomError& e) {
        unreadable = QString::fromUtf8(e.what());
        s.pr_LogYaz(QStringLiteral("Şube bilgisi alanları okunamadı: ") + unreadable);
    }
    for (int i = 0; i < 4; ++i) {
        if (i >= masked.size()) {
            failed.append({maskedNames[i], QStringLiteral("alan sayfada yok")});
            continue;
        }
        try {
            web.setValue(masked.at(i), maskedValues[i]);
        } catch (const DomError& e) {
            failed.append({maskedNames[i], QString::fromUtf8(e.what())});
        }
    }
    keep(chooseOption(web, QStringLiteral("İl Kodu"), QStringLiteral("csc-combobox csc-required"),
                      QStringLiteral("rel=\"ilKodu\""), row.IlKodu));
    QStringList notSet;
    for (const FieldFailure& f : failed) {
        s.pr_LogYaz(QStringLiteral("Şube bilgisi aktarılamadı: ") + f.field + QStringLiteral(": ") + f.reason);
        notSet << f.field;
    }
    if (!notSet.isEmpty())
        sayFailure(s, goesOn(FailureKind::NotTaken,
                             QStringLiteral("the SGK merge: fields that took no value: ") + notSet.join(QStringLiteral(", ")),
                             QString()));
    return notSet;
}

// "Kaydet", with the message windows that stood before it marked: the save's answer is a
// window that was not there yet. False, said in the log, when it could not be pressed.
bool pressSave(Session& s) {
    ReadingView& web = s.services.web;
    try {
        web.markAll(popupQuery());
        const QVector<Element> saveButton = web.query(buttonQuery(QStringLiteral("Kaydet")));
        if (!saveButton.isEmpty()) {
            web.click(saveButton.first());
            return true;
        }
        sayFailure(s, goesOn(FailureKind::NotThere, QStringLiteral("BtnSubeBilgisiniAktarClick: the \"Kaydet\" button"),
                             QStringLiteral("\"Kaydet\" düğmesi sayfada yok; kayıt yapılamadı.")));
    } catch (const DomError& e) {
        sayFailure(s, goesOn(FailureKind::PageError, QStringLiteral("BtnSubeBilgisiniAktarClick: the \"Kaydet\" click"),
                             QStringLiteral("\"Kaydet\" tıklanamadı: ") + QString::fromUtf8(e.what())));
    }
    return false;
}

// The site's windows answering the save, watched for as long as one is open (the person reads
// and closes it); the watch ends when the form is closing. True when one of them confirmed the
// save.
bool watchSaveAnswer(Session& s, const Query& popups) {
    bool confirmed = false;
    bool gone = false;
    s.services.waiter.waitFor(
        QStringLiteral("BtnSubeBilgisiniAktarClick: the person closing the site's windows answering \"Kaydet\""),
        Pause::PersonReadsLimit, [&] {
            if (runState(s).closeHandled())
                return true;
            QVector<Element> open;
            try {
                open = s.services.web.query(popups);
            } catch (const DomError& e) {
                s.pr_LogYaz(QStringLiteral("Sitenin mesaj pencereleri okunamadı: ") + QString::fromUtf8(e.what()));
                gone = true;   // the page has gone: no window is left
                return true;
            }
            if (!open.isEmpty() && open.first().get(popups.props, Prop::TextContent).contains(kConfirmation))
                confirmed = true;
            return open.isEmpty();
        });
    if (runState(s).closeHandled() && !gone)
        throw SilentAbort{};
    return confirmed;
}

} // namespace

void BtnSubeBilgisiniAktarClick(Session& s) {
    SgkState& st = sgkState(s);
    // Its confirmation watch lets clicks through: a second transfer does not start inside it.
    if (st.transferRunning)
        return;
    if (!st.branchQueryOpen)
        throw DatabaseError("QKlavuzSubeler: Cannot perform this operation on a closed dataset");
    if (st.branches.isEmpty())
        return;
    int current = st.panels ? st.panels->focusedRow() : 0;
    if (current < 0 || current >= st.branches.size())
        current = 0;
    const SgkBranch row = st.branches.at(current);
    st.transferRunning = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{st.transferRunning};

    const QStringList notSet = transferFields(s, row);
    // The message that ends the transfer names the fields the person has to complete.
    auto tellNotSet = [&] {
        if (!notSet.isEmpty())
            BilgiMesaji(s.services.dialogs, QStringLiteral("Şu alanlara değer aktarılamadı: ") + notSet.join(QStringLiteral(", ")) +
                                         QStringLiteral(". Lütfen bu alanları sitede kontrol ediniz."));
    };
    if (!pressSave(s)) {
        BilgiMesaji(s.services.dialogs, QStringLiteral("Şube bilgisi kaydedilemedi: \"Kaydet\" düğmesine basılamadı."));
        tellNotSet();
        return;
    }
    const Query answer = answerQuery();
    if (!s.driver.awaitElement(answer, QStringLiteral("the site's window answering \"Kaydet\""), Pause::WaitLimit)) {
        sayFailure(s, goesOn(FailureKind::NotThere,
                             QStringLiteral("BtnSubeBilgisiniAktarClick: the site's window answering \"Kaydet\""),
                             notThereLine(QStringLiteral("\"Kaydet\" için sitenin cevap penceresi"),
                                          QStringLiteral("kaydın sonucu bilinmiyor.")),
                             QStringLiteral("Sitenin kayıt cevabı gelmedi. Lütfen kaydın durumunu sitede kontrol ediniz.")));
        tellNotSet();
        return;
    }
    if (watchSaveAnswer(s, answer))
        newRecordAndTaxpayerWindow(s);   // the next record, with the taxpayer selection window again
    tellNotSet();
}

} // namespace etb
