#include "operations/levha/LevhaRow.h"

#include "operations/OperationTable.h"
#include "operations/levha/LevhaState.h"
#include "operations/levha/LevhaBatch.h"

namespace etb {

// The tax plates have no button on the T.C. identity login page.
const OperationRow& levhaRow() {
    static const OperationRow row{
        .keyword = QStringLiteral("EVergiLevhasi"),
        .caption = QStringLiteral("Vergi Levhası Mükellef İşlemleri"),
        .opensDatabase = true,
        .buttonCaption = QStringLiteral("E-Vergi Levhası"),
        .button = QStringLiteral("BtnEVergiLevhasi"),
        .prologue = {.hideBeforeWait = true, .pageOnSuccess = Page::TSChrom},
        .run = &BtnEVergiLevhasiClick,
        // The plate year asked for (the POS year argument), and the warning of the login page.
        .startStep =
            [](Session& s) {
                LevhaState& st = levhaState(s);
                st.gEVergiLevhasi = true;
                st.gPosDonemYil = s.cmd.posDonemYil();
                s.services.ui.setText(Ctl::LblUyari,
                               QStringLiteral("İşlem sırasında birden fazla pencere açılabilir. İndirme işlemi "
                                              "bittiğinde otomatik olarak kapanacaktır. Lütfen müdahale etmeyin."));
                s.services.ui.setControlVisible(Ctl::LblUyari, true);
            },
        // Each plate is filed under the company whose "Görüntüle" asked for it.
        .download = &levhaDownload,
    };
    return row;
}

} // namespace etb
