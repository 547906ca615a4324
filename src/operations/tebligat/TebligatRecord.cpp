#include "operations/tebligat/TebligatRecord.h"

#include "operations/Documents.h"
#include "operations/tebligat/TebligatState.h"
#include "operations/tebligat/TebligatCells.h"
#include "operations/tebligat/TebligatStatements.h"
#include "operations/tebligat/TebligatPending.h"
#include "browser/TableReading.h"
#include "browser/ReadingView.h"

#include <functional>

namespace etb {

namespace {

bool headerIs(const TextMatrix& m, std::initializer_list<std::pair<int, const char*>> cells) {
    for (const auto& [col, text] : cells)
        if (m.cell(col, 0) != QString::fromUtf8(text))
            return false;
    return true;
}

bool isListTable(const TextMatrix& m) {
    return headerIs(m, {{1, "Gönderen Birim"}, {2, "Tebliğ Edilen Belge Türü"}, {3, "Belge No"}});
}

bool isDocumentTable(const TextMatrix& m) {
    return headerIs(m, {{0, "Vergi Dairesi"}, {1, "Tebliğ Edilen Belge Türü"}, {2, "Belge No"}});
}

// Every table of the reading view, copied under a cell rule, until one satisfies `found`.
bool anyTable(Session& session, const CellRule& rule, const std::function<bool(const TextMatrix&)>& found) {
    TextMatrix m;
    for (const RawTable& table : session.services.web.tables(rule.htmlColumns)) {
        if (!table.isTable)
            continue;
        pr_TabloGrideAktar(table, m, rule);
        if (found(m))
            return true;
    }
    return false;
}

} // namespace

bool tebligatListAnswered(Session& session, RequestsSettle& settle) {
    // Header, at least one row (a notification, or the site's "Kayıt bulunamadı."), footer.
    bool empty = false;
    const bool stands = anyTable(session, tebligatListCells(), [&empty](const TextMatrix& m) {
        if (!isListTable(m) || m.rowCount() < 3)
            return false;
        empty = m.cell(0, 1) == QStringLiteral("Kayıt bulunamadı.");
        return true;
    });
    if (!stands || !empty) {
        settle.forget();
        return stands;
    }
    // The site's empty text stands from the moment the page is built, before its data request
    // has come back: "nothing" is believed only once the page's requests have settled.
    return settle.settled(session.services.web, session.services.waiter.now());
}

bool tebligatDocumentListed(Session& session, const QString& envelopeId) {
    TebligatState& st = tebligatState(session);
    const TebligatRecord* notification = nullptr;
    for (const TebligatRecord& row : st.MemTebligatList.rows())
        if (row.ZARF_INDIR_BUTON_NAME == envelopeId) {
            notification = &row;
            break;
        }
    if (!notification)
        return false;
    return anyTable(session, tebligatBelgeCells(), [notification](const TextMatrix& m) {
        if (!isDocumentTable(m))
            return false;
        for (int r = 1; r <= m.rowCount() - 1; ++r)
            if (m.cell(1, r) == notification->TEBLIG_BELGE_TURU && m.cell(2, r) == notification->BELGE_NO &&
                m.cell(8, r) != kEkleme && !m.cell(8, r).trimmed().isEmpty())
                return true;
        return false;
    });
}

void takeOverTebligatTable(Session& session, bool pBelgeDetay) {
    TebligatState& st = tebligatState(session);
    const TextMatrix& m = session.driver.SGrd;
    if (!pBelgeDetay) {
        if (!isListTable(m))
            return;
        // The table's last row is its footer.
        for (int r = 1; r <= m.rowCount() - 2; ++r) {
            if (m.cell(0, r) == QStringLiteral("Kayıt bulunamadı."))
                return;
            if (m.cell(6, r) == kEkleme)
                continue;   // no envelope button: not an unread notification
            TebligatRecord row;
            row.GONDEREN_BIRIM = m.cell(1, r);
            row.GONDERME_TARIHI = m.cell(4, r);
            row.TEBLIG_TARIHI = m.cell(5, r);
            row.TEBLIG_BELGE_TURU = m.cell(2, r);
            row.BELGE_NO = m.cell(3, r);
            row.ZARF_INDIR_BUTON_NAME = m.cell(6, r);
            st.MemTebligatList.append(row);
        }
        return;
    }
    if (!isDocumentTable(m))
        return;
    for (int r = 1; r <= m.rowCount() - 1; ++r) {
        for (int i = 0; i < st.MemTebligatList.count(); ++i) {
            TebligatRecord& row = st.MemTebligatList.rows()[i];
            if (row.TEBLIG_BELGE_TURU == m.cell(1, r) && row.BELGE_NO == m.cell(2, r)) {
                st.MemTebligatList.setCurrent(i);
                row.BELGE_INDIR_BUTON_NAME = m.cell(8, r).left(50);
                break;
            }
        }
    }
}

void storeTebligatRows(Session& session) {
    TebligatState& st = tebligatState(session);
    // The rows are stored even when a download failed: an opened envelope counts as read on
    // the site, and these rows are the host's only record of it.
    if (!st.MemTebligatList.isOpen() || st.MemTebligatList.count() == 0)
        return;
    for (const TebligatRecord& row : st.MemTebligatList.rows()) {
        try {
            insertTebligatRow(session.services.db, row);
        } catch (const std::exception&) {
            // A refused row does not keep the others from being stored; it is kept on disk
            // for the next check, and the person hears of it once the hand-back is over.
            st.refusedRows.append(row);
        }
    }
    if (!st.refusedRows.isEmpty() && !keepPendingTebligat(session, st.refusedRows, &st.refusedNotKept))
        qWarning("refused notifications could not be kept: %s", qPrintable(st.refusedNotKept));
    else
        st.refusedNotKept.clear();
}

void sayTebligatHandBack(Session& session) {
    TebligatState& st = tebligatState(session);
    if (st.gETebligatIndirilemedi)
        BilgiMesaji(session.services.dialogs, QStringLiteral("Sistemde okunmamış e-Tebligat(larınız) bulunmaktadır fakat indirme "
                                              "işlemi sırasında hata oluşmuştur.Lütfen tekrar deneyiniz."));
    if (st.refusedRows.isEmpty())
        return;
    QStringList numbers;
    for (const TebligatRecord& row : st.refusedRows)
        numbers << row.BELGE_NO;
    if (st.refusedNotKept.isEmpty())
        BilgiMesaji(session.services.dialogs,
                    QStringLiteral("Şu e-Tebligat(lar) program veri tabanına kaydedilemedi: %1. "
                                   "Bir sonraki e-Tebligat kontrolünde kaydedilecektir.")
                        .arg(numbers.join(QStringLiteral(", "))));
    else
        BilgiMesaji(session.services.dialogs,
                    QStringLiteral("Şu e-Tebligat(lar) program veri tabanına kaydedilemedi ve saklanamadı: %1. "
                                   "Lütfen bu tebligatları e-Tebligat sisteminden kontrol ediniz.")
                        .arg(numbers.join(QStringLiteral(", "))));
}

void pr_GetETebligatList(Session& session, bool pBelgeDetay) {
    TebligatState& st = tebligatState(session);
    TableReader reader;
    reader.rule = pBelgeDetay ? tebligatBelgeCells() : tebligatListCells();
    reader.open = [&st] {
        if (!st.MemTebligatList.isOpen())
            st.MemTebligatList.open();
    };
    reader.takeOver = [&session, pBelgeDetay](const TextMatrix&) { takeOverTebligatTable(session, pBelgeDetay); };
    session.driver.pr_TablolariTara(reader);
}

} // namespace etb
