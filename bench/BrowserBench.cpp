// Speed of the reading view on generated pages in headless Chromium: a search over a
// 5,000-element page, the copy of a 1,000-row notification table, the take-over of a
// 2,000-row POS result table, an element walk that matches nothing, and, for comparison, a
// naive reading with one round trip per property.
#include "BrowserTestKit.h"
#include "browser/TableReading.h"
#include "operations/pos/PosQuery.h"
#include "operations/tebligat/TebligatCells.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace etb;
using namespace etb::test;

namespace {

Harness* g = nullptr;

QByteArray elementsPage() {
    QByteArray body;
    for (int i = 0; i < 1000; ++i)   // 5 elements per row
        body += "<div class=\"row\"><span id=\"s" + QByteArray::number(i) + "\">Metin " + QByteArray::number(i) +
                "</span><a>Bağlantı</a><b>kalın</b><i>eğik</i></div>";
    return "<!doctype html><html><head><meta charset=\"utf-8\"></head><body>" + body + "</body></html>";
}

QByteArray tablePage() {
    QByteArray rows = "<tr><td>Gönderen</td><td>Gönderme</td><td>Tebliğ</td><td>Tür</td><td>No</td><td>Durum</td>"
                      "<td>Zarf</td><td>Boş</td><td>İçerik</td></tr>";
    for (int i = 0; i < 1000; ++i) {
        const QByteArray n = QByteArray::number(i);
        rows += "<tr><td>Vergi Dairesi " + n + "</td><td>01.03.2024</td><td>06.03.2024</td><td>İhbarname</td><td>B-" +
                n + "</td><td></td><td><img title=\"Zarf Aç\" id=\"gen__" + n +
                "\" style=\"width:16px\"></td><td></td><td><img title=\"Zarf İçeriği Gör\" id=\"gen__x" + n +
                "\" style=\"width:16px\"></td></tr>";
    }
    return "<!doctype html><html><head><meta charset=\"utf-8\"></head><body><table>" + rows + "</table></body></html>";
}

// The POS result table as the site draws it: a header row of TH cells and 2,000 rows whose
// amounts are written the Turkish way; row i holds i,25 TL with a thousands group from 1,000 on.
constexpr int kPosRows = 2000;
QByteArray posTablePage() {
    QByteArray rows = "<tr><th>Banka Vergi Kimlik No</th><th>Banka Adı</th><th>Üye İşyeri No</th><th>Tutar</th></tr>";
    for (int i = 0; i < kPosRows; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray amount = i >= 1000 ? QByteArray::number(i / 1000) + "." + QByteArray::number(i % 1000).rightJustified(3, '0')
                                            : n;
        rows += "<tr><td>12345678" + QByteArray::number(i % 100).rightJustified(2, '0') +
                "</td><td>Anadolu Katılım Bankası A.Ş.</td><td>0001" + n.rightJustified(8, '0') + "</td><td>" + amount +
                ",25</td></tr>";
    }
    return "<!doctype html><html><head><meta charset=\"utf-8\"></head><body><table><thead>" + rows.left(rows.indexOf("</tr>") + 5) +
           "</thead><tbody>" + rows.mid(rows.indexOf("</tr>") + 5) + "</tbody></table></body></html>";
}

void show(const char* path, const QByteArray& html) {
    g->server.setPage(QString::fromLatin1(path), html);
    if (!g->loadWeb(g->server.url(QString::fromLatin1(path))))
        qFatal("page did not load");
}

void BM_ElemanAra_5000Elements(benchmark::State& state) {
    show("/elements.html", elementsPage());
    for (auto _ : state)
        benchmark::DoNotOptimize(g->session.driver.fn_ElemanAra(QStringLiteral("E-Tebligat İşlemleri"), kMenuClass));
}
BENCHMARK(BM_ElemanAra_5000Elements)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ElemanBulTikla_5000ElementsNoMatch(benchmark::State& state) {
    show("/elements.html", elementsPage());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            g->session.driver.fn_ElemanBulTikla(QStringLiteral("Zarf"), QStringLiteral("yok"), QStringLiteral("A"), false));
}
BENCHMARK(BM_ElemanBulTikla_5000ElementsNoMatch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_NotificationTable_1000x9(benchmark::State& state) {
    show("/table.html", tablePage());
    int rows = 0;
    const TableReader reader{tebligatListCells(), false, {}, [&rows](const TextMatrix& grid) { rows = grid.rowCount(); }};
    for (auto _ : state)
        g->session.driver.pr_TablolariTara(reader);
    if (rows != 1001 || g->session.driver.SGrd.cell(6, 1000) != QStringLiteral("gen__999"))
        state.SkipWithError("table not copied as expected");
}
BENCHMARK(BM_NotificationTable_1000x9)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The POS reader's take-over of its result table: the walk, the copy with the plain cell rule,
// the pump before every row, the amounts read and summed.
void BM_PosResultTable_2000Rows(benchmark::State& state) {
    show("/pos.html", posTablePage());
    PosTotal total;
    int taken = 0;
    for (auto _ : state) {
        PosList memPos;
        PosTakeOver found;
        g->session.driver.pr_TablolariTara(posReader(g->session, memPos, &found));
        total = fn_PosToplamTutar(memPos);
        taken = found.rowsTaken;
    }
    // The sum of i + 0.25 over i < 2000.
    const qint64 expected = (qint64(kPosRows) * (kPosRows - 1) / 2) * Currency::kScale + kPosRows * (Currency::kScale / 4);
    if (taken != kPosRows || !total.ok || total.total.units() != expected)
        state.SkipWithError("POS table not taken over as expected");
}
BENCHMARK(BM_PosResultTable_2000Rows)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The old way: every property of every element is one round trip to the page.
void BM_NaiveOneRoundTripPerProperty_5000Elements(benchmark::State& state) {
    show("/elements.html", elementsPage());
    QWebEnginePage* page = g->views.webView()->page();
    for (auto _ : state) {
        const int n = evalIn(page, QStringLiteral("document.all.length")).toInt();
        int found = 0;
        for (int i = 0; i < n; ++i) {
            const QString id = evalIn(page, QStringLiteral("document.all[%1].id").arg(i)).toString();
            const QString text = evalIn(page, QStringLiteral("document.all[%1].innerText").arg(i)).toString();
            found += id == QLatin1String("E-Tebligat İşlemleri") || text == QLatin1String("E-Tebligat İşlemleri");
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_NaiveOneRoundTripPerProperty_5000Elements)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    g = new Harness;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g;
    return 0;
}
