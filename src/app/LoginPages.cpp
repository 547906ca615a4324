/*
 * Builds the two login pages from shared blocks: the captcha picture with its refresh button and
 * code field, and a row holding an activity indicator and the operation buttons stacked in one
 * grid cell. Each control is named and recorded in the ControlMap, so the form can later reach it
 * by its Control. The buttons come from the operations table: a page gets one per operation that
 * names a button for that page. The file also supplies the digit key filter, the upper-casing of
 * code fields and the Tab chain, which needs every listed control already in the map.
 */
#include "app/LoginPages.h"

#include "app/ActivityIndicator.h"
#include "operations/OperationTable.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace etb {

// Backspace arrives as the character '\b' in a key's text, so it is listed next to the digits and
// the comma.
bool digitFilterAccepts(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',') || c == QLatin1Char('\b');
}

// Returning true swallows the key press. A key whose first character is not printable (control
// codes such as backspace) always passes, so only printable characters are checked against
// digitFilterAccepts.
bool DigitFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Only characters are filtered; keys without one (arrows, Delete, Tab) pass.
        if (!text.isEmpty() && text.at(0).isPrint() && !digitFilterAccepts(text.at(0)))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

void makeUpperCaseAsTyped(QLineEdit* edit) {
    // textEdited fires only for the user's typing, not for setText, so the setText below does not
    // trigger this handler again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        // setText moves the cursor to the end; putting it back, kept within the new text, lets
        // typing in the middle carry on where it was.
        const int pos = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(qMin(pos, int(upper.size())));
    });
}

namespace {

// Names the widget after its control and records it in the map, so later lookups by Control find
// it; adding a second widget under the same control replaces the first entry.
template <typename W>
W* add(ControlMap& controls, const Control& c, W* w) {
    w->setObjectName(c.name());
    controls[c] = w;
    return w;
}

// Picture, refresh button, label and code field of one login page.
QLayout* captchaBlock(QWidget* page, ControlMap& controls, Ctl img, Ctl refresh, Ctl label, Ctl edit) {
    auto* v = new QVBoxLayout;
    v->setSpacing(4);
    auto* pics = new QHBoxLayout;
    pics->addStretch(1);
    auto* picture = add(controls, img, new QLabel(page));
    // Fixed at 183 by 92 pixels, with the captcha image scaled to fill it.
    picture->setFixedSize(183, 92);
    picture->setScaledContents(true);
    picture->setAlignment(Qt::AlignCenter);
    picture->setFrameShape(QFrame::Box);
    pics->addWidget(picture);
    auto* button = add(controls, refresh, new QToolButton(page));
    button->setFixedSize(61, 93);
    button->setIcon(page->style()->standardIcon(QStyle::SP_BrowserReload));
    button->setIconSize(QSize(32, 32));
    button->setToolTip(QStringLiteral("Yenile"));
    pics->addWidget(button);
    pics->addStretch(1);
    v->addLayout(pics);
    auto* codeRow = new QHBoxLayout;
    codeRow->addStretch(1);
    codeRow->addWidget(add(controls, label, new QLabel(QStringLiteral("Doğrulama Kodu"), page)));
    auto* code = add(controls, edit, new QLineEdit(page));
    code->setFixedWidth(150);
    // The code field upper-cases whatever is typed into it.
    makeUpperCaseAsTyped(code);
    codeRow->addWidget(code);
    codeRow->addStretch(1);
    v->addLayout(codeRow);
    return v;
}

// The indicator and the operation buttons, all on one spot.
QLayout* buttonBlock(QWidget* page, ControlMap& controls, Ctl indicator,
                     const std::vector<std::pair<QString, QString>>& buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* bekle = add(controls, indicator, new ActivityIndicator(ActivityIndicator::Shape::Ring, page));
    bekle->setFixedSize(32, 32);
    row->addWidget(bekle);
    auto* spot = new QGridLayout;
    for (const auto& [c, caption] : buttons) {
        auto* b = add(controls, c, new QPushButton(caption, page));
        b->setMinimumSize(150, 28);
        // Every button goes into cell (0, 0), so all of them overlap on one spot; which one is
        // seen depends on which are set visible.
        spot->addWidget(b, 0, 0);
    }
    row->addLayout(spot);
    // The 32-pixel spacing after the buttons balances the 32-pixel indicator before them, which
    // keeps the buttons centred.
    row->addSpacing(32);
    row->addStretch(1);
    return row;
}

// An edit with bold 16-pixel text and a placeholder hint. A maxLength of 0 or less keeps Qt's
// default limit, and a null digits pointer installs no filter.
QLineEdit* hintedEdit(QWidget* page, ControlMap& controls, Ctl c, const QString& hint, int maxLength,
                      DigitFilter* digits) {
    auto* e = add(controls, c, new QLineEdit(page));
    QFont f = e->font();
    f.setBold(true);
    f.setPixelSize(16);
    e->setFont(f);
    e->setPlaceholderText(hint);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (digits)
        e->installEventFilter(digits);
    return e;
}

// Each button's object name and caption.
using Buttons = std::vector<std::pair<QString, QString>>;

// The operation buttons of each login page, all on one spot (at most one shows): every
// operation that has a button on that page, with its caption.
Buttons buttonsOf(bool tcPage) {
    Buttons buttons;
    // Walks the operations table in order. The T.C. page takes each row's buttonTC name, the
    // user-code page its button name, and rows whose name for that page is empty are skipped. One
    // caption serves both pages.
    for (const OperationRow& op : operations())
        if (const QString& b = tcPage ? op.buttonTC : op.button; !b.isEmpty())
            buttons.emplace_back(b, op.buttonCaption);
    return buttons;
}

Buttons userCodeButtons() { return buttonsOf(false); }

Buttons tcButtons() { return buttonsOf(true); }

void setTabChain(const ControlMap& controls, std::vector<Control> fields, Ctl code, const Buttons& buttons,
                 Ctl refresh) {
    // The chain runs: fields, code field, every operation button, refresh button. Each adjacent
    // pair is linked with setTabOrder. controls.at throws std::out_of_range for a control missing
    // from the map.
    std::vector<Control> chain = std::move(fields);
    chain.push_back(code);
    for (const auto& b : buttons)
        chain.push_back(b.first);
    chain.push_back(refresh);
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(controls.at(chain[i - 1]), controls.at(chain[i]));
}

} // namespace

// The user-code page: captcha block, the button row with Bekle, then the warning label LblUyari,
// word-wrapped and centred.
void buildUserCodePage(QWidget* page, ControlMap& controls) {
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(8, 8, 8, 4);
    v->setSpacing(6);
    v->addLayout(captchaBlock(page, controls, Ctl::CaptchaImg, Ctl::BtnCapthcaYenile, Ctl::LblDogrulamaKodu,
                              Ctl::EdtDogrulamaKodu));
    v->addLayout(buttonBlock(page, controls, Ctl::Bekle, userCodeButtons()));
    auto* uyari = add(controls, Ctl::LblUyari, new QLabel(page));
    uyari->setWordWrap(true);
    uyari->setAlignment(Qt::AlignCenter);
    QPalette pal = uyari->palette();
    // Setting WindowText in the label's own palette colours its text dark red (180, 0, 0) without
    // a style sheet.
    pal.setColor(QPalette::WindowText, QColor(180, 0, 0));
    uyari->setPalette(pal);
    v->addWidget(uyari);
    v->addStretch(1);
}

// The T.C. page is laid out as: heading, then the identity number (11 digits), then birth day,
// month and year (2, 2 and 4 digits). Next come two single-letter fields for the mother's maiden
// surname, without the digit filter, and a relative's identity number with no length limit. The
// captcha and button blocks close the page.
void buildTcPage(QWidget* page, ControlMap& controls, DigitFilter* digits) {
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(12, 8, 12, 4);
    v->setSpacing(5);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(page);
    // The icon and heading get object names directly rather than through add, so they are not in
    // the ControlMap.
    icon->setObjectName(QStringLiteral("ImgTCKimlik"));
    icon->setPixmap(page->style()->standardIcon(QStyle::SP_FileDialogInfoView).pixmap(24, 24));
    head->addWidget(icon);
    auto* heading = new QLabel(QStringLiteral("T.C. Kimlik Numarası ile Giriş"), page);
    heading->setObjectName(QStringLiteral("LblTCKimlikBaslik"));
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPixelSize(15);
    heading->setFont(hf);
    head->addWidget(heading);
    head->addStretch(1);
    v->addLayout(head);

    v->addWidget(hintedEdit(page, controls, Ctl::EdtTCKimlikNo, QStringLiteral("T.C. Kimlik Numarası"), 11, digits));
    auto* dogum = new QLabel(QStringLiteral("Doğum Tarihini Giriniz"), page);
    dogum->setObjectName(QStringLiteral("LblDogumTarihi"));
    v->addWidget(dogum);
    auto* date = new QHBoxLayout;
    date->addWidget(hintedEdit(page, controls, Ctl::EdtGun, QStringLiteral("Gün"), 2, digits));
    date->addWidget(hintedEdit(page, controls, Ctl::EdtAy, QStringLiteral("Ay"), 2, digits));
    date->addWidget(hintedEdit(page, controls, Ctl::EdtYil, QStringLiteral("Yıl"), 4, digits));
    v->addLayout(date);
    v->addWidget(hintedEdit(page, controls, Ctl::EdtAnne1, QStringLiteral("Anne Kızlık Soyadı 1. Harf"), 1, nullptr));
    v->addWidget(hintedEdit(page, controls, Ctl::EdtAnne2, QStringLiteral("Anne Kızlık Soyadı 2. Harf"), 1, nullptr));
    v->addWidget(hintedEdit(page, controls, Ctl::EdtYakinTCNo, QStringLiteral("TC Kimlik No (anne, baba, eş, çocuk)"),
                            0, digits));
    v->addLayout(captchaBlock(page, controls, Ctl::CaptchaImgTC, Ctl::BtnCapthcaYenileTC, Ctl::LblDogrulamaKoduTC,
                              Ctl::EdtDogrulamaKoduTC));
    v->addLayout(buttonBlock(page, controls, Ctl::BekleTC, tcButtons()));
    v->addStretch(1);
}

// Both chains are set in one call, after both pages exist, because setTabChain looks up every
// control with at().
void setLoginTabOrder(const ControlMap& controls) {
    setTabChain(controls, {}, Ctl::EdtDogrulamaKodu, userCodeButtons(), Ctl::BtnCapthcaYenile);
    setTabChain(controls,
                {Ctl::EdtTCKimlikNo, Ctl::EdtGun, Ctl::EdtAy, Ctl::EdtYil, Ctl::EdtAnne1, Ctl::EdtAnne2,
                 Ctl::EdtYakinTCNo},
                Ctl::EdtDogrulamaKoduTC, tcButtons(), Ctl::BtnCapthcaYenileTC);
}

} // namespace etb
