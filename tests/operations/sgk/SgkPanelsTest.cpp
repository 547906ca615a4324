// The branch panel's grid: each shown column's header carries its whole caption as a tooltip
// (in the 681-pixel panel some captions are cut), and once the floating panel is wide enough
// every caption shows whole, no column narrower than its design width.
#include "operations/sgk/SgkPanelsWidget.h"
#include "session/Session.h"
#include "support/Fakes.h"

#include <QApplication>
#include <QDockWidget>
#include <QHeaderView>
#include <QTableView>
#include <gtest/gtest.h>

using namespace etb;

namespace {

class SgkBranchPanel : public ::testing::Test {
protected:
    void SetUp() override {
        page.resize(1100, 700);
        panels = std::make_unique<SgkPanelsWidget>(&page, session);
        SgkBranch b;
        b.IsyeriTuru = QStringLiteral("1");
        b.subea = QStringLiteral("Merkez Ofis");
        b.YeniUniteKodu = QStringLiteral("06");
        panels->showBranches({b});
        panels->showBranchPanel();
        page.show();
        settle();
    }
    void TearDown() override {
        panels.reset();
    }

    static void settle() {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // Makes the floating panel's grid this wide (its viewport), as the person drags its edge.
    void floatWithGridWidth(int width) {
        QDockWidget* dock = panels->dockPanel();
        dock->setFloating(true);
        dock->show();
        settle();
        for (int i = 0; i < 4 && panels->grid()->viewport()->width() != width; ++i) {
            dock->resize(dock->width() + width - panels->grid()->viewport()->width(), 320);
            settle();
        }
        ASSERT_EQ(panels->grid()->viewport()->width(), width);
    }

    test::FakeServices fakes;
    Session session{fakes.services(), CommandLine()};
    QWidget page;
    std::unique_ptr<SgkPanelsWidget> panels;
};

struct Shown {
    int column;
    const char* caption;
    int designWidth;
};
const Shown kShown[] = {
    {0, "İşyeri Türü", 110},    {2, "Şube Adı", 164}, {5, "Yeni Unite Kodu", 86},       {6, "Eski Unite Kodu", 91},
    {7, "İşyeri Sıra No", 72}, {8, "İl Kodu", 71},   {9, "Alt İşveren Numarası", 110},
};

TEST_F(SgkBranchPanel, EveryHeaderHasItsWholeCaptionAsATooltip) {
    const QAbstractItemModel* model = panels->grid()->model();
    for (const Shown& c : kShown) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(model->headerData(c.column, Qt::Horizontal, Qt::DisplayRole).toString(), QString::fromUtf8(c.caption));
        EXPECT_EQ(model->headerData(c.column, Qt::Horizontal, Qt::ToolTipRole).toString(), QString::fromUtf8(c.caption));
    }
}

TEST_F(SgkBranchPanel, AWideEnoughFloatingPanelShowsEveryCaptionWhole) {
    QHeaderView* header = panels->grid()->horizontalHeader();
    int needed = 0;
    int design = 0;
    for (const Shown& c : kShown) {
        needed += qMax(c.designWidth, header->sectionSizeHint(c.column));
        design += c.designWidth;
    }
    // Just the width the captions need together: each column gets what its caption needs.
    floatWithGridWidth(needed);
    for (const Shown& c : kShown) {
        SCOPED_TRACE(c.caption);
        EXPECT_GE(panels->grid()->columnWidth(c.column), header->sectionSizeHint(c.column));
        EXPECT_GE(panels->grid()->columnWidth(c.column), c.designWidth);
    }
    // As wide as the design widths together: none is below its design width.
    floatWithGridWidth(design);
    for (const Shown& c : kShown) {
        SCOPED_TRACE(c.caption);
        EXPECT_GE(panels->grid()->columnWidth(c.column), c.designWidth);
    }
}

} // namespace
