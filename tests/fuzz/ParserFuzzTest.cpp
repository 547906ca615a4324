// Bounded fuzzing of every parser of text the tool does not control: the host's connection
// string and command line, the table cells of the site and the captcha element's markup.
// Random and mutated inputs from a fixed seed; each parser must answer within its boundary
// (a value or its own error type), never crash, hang or throw anything else.
#include "adapters/ConnectionString.h"
#include "session/CommandLine.h"
#include "operations/OperationTable.h"
#include "session/LoginKind.h"
#include "browser/TableReading.h"
#include "operations/levha/LevhaList.h"
#include "operations/tebligat/TebligatCells.h"
#include "browser/TextMatrix.h"
#include "login/Captcha.h"

#include <QElapsedTimer>
#include <QMap>

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace etb;

namespace {

// A fixed seed makes every run produce the same inputs; each test adds its own offset so that the
// tests draw different streams.
constexpr unsigned kSeed = 20261212;
// Each parser gets at most this much time (the loops stop early when it is used up).
constexpr qint64 kBudgetMs = 1500;

// Wraps a Mersenne Twister engine and turns its output into sizes, choices, characters and edited
// strings for the fuzz cases.
class Gen {
public:
    explicit Gen(unsigned seed) : rng_(seed) {}

    // Takes the engine output modulo n and gives 0 for n <= 0, so callers can pass the size of an
    // empty list or string without a check.
    int below(int n) { return n <= 0 ? 0 : int(rng_() % unsigned(n)); }
    // Since below(100) gives 0..99, chance(30) is true for 30 of the 100 values.
    bool chance(int percent) { return below(100) < percent; }

    // One character: mostly from the alphabet that matters to the parser, sometimes any
    // code unit at all (lone surrogates, controls, Turkish letters).
    QChar pick(const QString& alphabet) {
        // An empty alphabet always falls through to the other branches.
        if (chance(85) && !alphabet.isEmpty())
            return alphabet.at(below(int(alphabet.size())));
        static const QString turkish = QStringLiteral("çğıİöşüÇĞÖŞÜ");
        switch (below(4)) {
        case 0:
            return turkish.at(below(int(turkish.size())));
        case 1:
            // 0xD800..0xDFFF spans both high and low surrogates, and each is emitted without its
            // partner.
            return QChar(char16_t(0xD800 + below(0x800)));   // a surrogate half, alone
        case 2:
            // Code units 0..31, the C0 controls.
            return QChar(char16_t(below(32)));
        default:
            return QChar(char16_t(below(0x10000)));
        }
    }

    QString text(const QString& alphabet, int maxLength) {
        QString s;
        // The length is drawn from 0..maxLength inclusive, so empty strings do occur.
        const int n = below(maxLength + 1);
        for (int i = 0; i < n; ++i)
            s += pick(alphabet);
        return s;
    }

    // The seed text with a few random edits: characters inserted, deleted or replaced,
    // pieces of the seed or of the extra snippets spliced in.
    QString mutate(QString s, const QString& alphabet, const QStringList& snippets) {
        // Between 1 and 6 edits, so the result never equals the seed by skipping all edits.
        const int edits = 1 + below(6);
        for (int e = 0; e < edits; ++e) {
            // The position may equal the size, so inserts can append at the end.
            const int at = below(int(s.size()) + 1);
            switch (below(5)) {
            case 0:
                s.insert(at, pick(alphabet));
                break;
            case 1:
                if (!s.isEmpty())
                    s.remove(qMin(at, int(s.size()) - 1), 1 + below(4));
                break;
            case 2:
                // A replace only happens when the position indexes an existing character.
                if (at < s.size())
                    s[at] = pick(alphabet);
                break;
            case 3:
                if (!snippets.isEmpty())
                    s.insert(at, snippets.at(below(int(snippets.size()))));
                break;
            default: {
                // Copies up to 11 characters of the string itself from a random offset; an offset
                // at the end copies nothing.
                const int from = below(int(s.size()) + 1);
                s.insert(at, s.mid(from, below(12)));
                break;
            }
            }
        }
        return s;
    }

private:
    std::mt19937 rng_;
};

// Runs one case after the other until the count or the time budget is used up; gives the
// number of cases run.
template <typename F>
int runBounded(int count, F&& oneCase) {
    // The budget is checked before each case, so the last case may run past it; the returned count
    // lets tests assert that enough cases ran.
    QElapsedTimer clock;
    clock.start();
    int i = 0;
    for (; i < count && clock.elapsed() < kBudgetMs; ++i)
        oneCase(i);
    return i;
}

// ---- the connection string ----

// The attributes of an ODBC connection string as the driver reads them. FreeTDS ends a braced
// value at the first "}" followed by ";" or the end and unescapes nothing; Microsoft's drivers
// read "}}" inside braces as one "}". Keys are upper-cased. A malformed string gives ok=false.
struct OdbcAttributes {
    bool ok = true;
    // A multimap, so a repeated key is kept twice and the test can count it.
    QMultiMap<QString, QString> values;
};

// Example: "PWD={x}}y}" reads as "x}y" under the Windows family, where "}}" is one "}". Under
// FreeTDS it reads as "x}}y", because each "}" not followed by ";" or the end is kept as text.
OdbcAttributes readOdbc(const QString& s, OdbcFamily family) {
    OdbcAttributes out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const qsizetype eq = s.indexOf(QLatin1Char('='), i);
        // A remainder without "=", such as a trailing "abc", makes the whole string malformed.
        if (eq < 0) {
            out.ok = false;
            return out;
        }
        // The key is everything up to "=", upper-cased but not trimmed, so " uid" keeps its space
        // and is not UID.
        const QString key = s.mid(i, eq - i).toUpper();
        i = eq + 1;
        QString value;
        if (i < n && s.at(i) == QLatin1Char('{')) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (s.at(i) == QLatin1Char('}')) {
                    if (family == OdbcFamily::Windows && i + 1 < n && s.at(i + 1) == QLatin1Char('}')) {
                        value += QLatin1Char('}');
                        i += 2;
                        continue;
                    }
                    // The Windows family closes at any single "}", while FreeTDS closes only
                    // before ";" or the end; otherwise the "}" falls through and is appended.
                    if (family == OdbcFamily::Windows || i + 1 == n || s.at(i + 1) == QLatin1Char(';')) {
                        ++i;
                        closed = true;
                        break;
                    }
                }
                value += s.at(i++);
            }
            // An unclosed brace, or text after the closing brace other than ";", is malformed; for
            // example, "PWD={a}b" under the Windows family.
            if (!closed || (i < n && s.at(i) != QLatin1Char(';'))) {
                out.ok = false;
                return out;
            }
        } else {
            // An unbraced value runs to the next ";" or the end, with nothing unescaped.
            const qsizetype semi = s.indexOf(QLatin1Char(';'), i);
            const qsizetype end = semi < 0 ? n : semi;
            value = s.mid(i, end - i);
            i = end;
        }
        out.values.insert(key, value);
        // A trailing ";" ends the loop, so "A=1;" gives one pair and no empty key.
        if (i < n)
            ++i;   // the ";"
    }
    return out;
}

// Gives the value of the first of the keys that is present, tried in the order given; an empty
// string if none is present.
QString firstOf(const QMap<QString, QString>& kv, std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        const auto it = kv.constFind(QString::fromLatin1(k));
        if (it != kv.constEnd())
            return it.value();
    }
    return {};
}

// Inputs come in three kinds by i % 3: known keys with random values, edited real strings, and
// pure noise. Each input is parsed for both families. Every SQL Server result must give an ODBC
// string that reads back under the same family's rules, has each key once and only allowed keys,
// and carries exactly the host's password and user.
TEST(ParserFuzz, ConnectionStringNeverLeaksACredentialIntoAnotherKey) {
    Gen g(kSeed);
    const QString alphabet = QStringLiteral("abcXYZ019 ;='\"{}\\,.:-_");
    const QStringList keys = {
        QStringLiteral("Provider"),   QStringLiteral("Password"),   QStringLiteral("User ID"),
        QStringLiteral("Data Source"), QStringLiteral("Initial Catalog"), QStringLiteral("Server"),
        QStringLiteral("PWD"),        QStringLiteral("UID"),        QStringLiteral("Integrated Security"),
        QStringLiteral("Connect Timeout"), QStringLiteral("Application Name"), QStringLiteral("Encrypt")};
    const QStringList snippets = {QStringLiteral(";"),           QStringLiteral("="),
                                  QStringLiteral("\""),          QStringLiteral("'"),
                                  QStringLiteral("};"),          QStringLiteral("}}"),
                                  QStringLiteral(";Server=evil"), QStringLiteral(";UID=root;PWD=x"),
                                  QStringLiteral("Provider=SQLite;"), QStringLiteral("Data Source=h\\i,1433;"),
                                  QStringLiteral("a.dsn")};
    const QStringList seeds = {
        QStringLiteral("Provider=SQLOLEDB.1;Password=gizli;Persist Security Info=True;User ID=sa;"
                       "Initial Catalog=FIRMA01;Data Source=SRV"),
        QStringLiteral("Provider=SQLOLEDB;Data Source=SRV\\SQLEXPRESS,1500;User ID=\"a;b\";Password='p''q;r'"),
        QStringLiteral("Provider=SQLite;Data Source=/tmp/company.db"),
        QStringLiteral("Data Source=tcp:db,1433;User ID=u;Password={x};Integrated Security=SSPI")};

    // Counts the SQL Server results over both families, so the test can show that the checks below
    // really ran.
    int produced = 0;
    const int ran = runBounded(20000, [&](int i) {
        QString input;
        if (i % 3 == 0) {
            // Pairs of known keys with random values, some quoted.
            const int pairs = g.below(7);
            for (int p = 0; p < pairs; ++p) {
                QString value = g.text(alphabet, 12);
                if (g.chance(30))
                    value = QLatin1Char('"') + value.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                            QLatin1Char('"');
                input += keys.at(g.below(int(keys.size()))) + QLatin1Char('=') + value + QLatin1Char(';');
            }
            if (g.chance(70))
                input = QStringLiteral("Provider=SQLOLEDB.1;Data Source=SRV;") + input;
        } else if (i % 3 == 1) {
            input = g.mutate(seeds.at(g.below(int(seeds.size()))), alphabet, snippets);
        } else {
            input = g.text(alphabet, 60);
        }

        for (OdbcFamily family : {OdbcFamily::FreeTds, OdbcFamily::Windows}) {
            HostConnection c;
            try {
                c = parseHostConnection(input, family, QStringLiteral("ODBC Driver 18 for SQL Server"));
            } catch (const DatabaseError&) {
                // A DatabaseError is an accepted answer; any other exception escapes the lambda
                // and fails the test.
                continue;   // refused with a text for the user: the boundary holds
            }
            // Only SQL Server results carry an ODBC string to check.
            if (c.kind != HostConnection::Kind::SqlServer)
                continue;
            ++produced;
            // What the host meant, read the same way the parser reads the pairs.
            const QMap<QString, QString> kv = parseAdoPairs(input);
            const QString user = firstOf(kv, {"user id", "uid", "user"});
            const QString password = firstOf(kv, {"password", "pwd"});

            // Read with the same family the string was built for, since the two families close
            // braces differently.
            const OdbcAttributes odbc = readOdbc(c.odbc, family);
            ASSERT_TRUE(odbc.ok) << "unreadable ODBC string from: " << input.toStdString() << "\n -> "
                                 << c.odbc.toStdString();
            for (const QString& key : odbc.values.uniqueKeys())
                ASSERT_EQ(odbc.values.count(key), 1)
                    << "key " << key.toStdString() << " twice from: " << input.toStdString();
            static const QStringList allowed = {
                QStringLiteral("DRIVER"), QStringLiteral("SERVER"), QStringLiteral("PORT"),
                QStringLiteral("DATABASE"), QStringLiteral("UID"), QStringLiteral("PWD"),
                QStringLiteral("APP"), QStringLiteral("ENCRYPTION"), QStringLiteral("TDS_VERSION"),
                QStringLiteral("CLIENTCHARSET"), QStringLiteral("TRUSTED_CONNECTION"), QStringLiteral("ENCRYPT"),
                QStringLiteral("TRUSTSERVERCERTIFICATE")};
            for (const QString& key : odbc.values.uniqueKeys())
                ASSERT_TRUE(allowed.contains(key))
                    << "unexpected key " << key.toStdString() << " from: " << input.toStdString();
            // UID is compared only when PWD is present, as part of the same credential check.
            if (odbc.values.contains(QStringLiteral("PWD"))) {
                ASSERT_EQ(odbc.values.value(QStringLiteral("PWD")), password) << input.toStdString();
                ASSERT_EQ(odbc.values.value(QStringLiteral("UID")), user) << input.toStdString();
            }
        }
    });
    // Guards against the budget stopping the loop so early that the checks prove little.
    EXPECT_GT(ran, 500);
    EXPECT_GT(produced, 50) << "the generator should reach the ODBC string often";
}

// ---- the command line ----

TEST(ParserFuzz, CommandLineAnswersEveryArgumentAndMode) {
    // Each run passes up to 15 arguments, mixing edited keywords with noise, and checks the
    // accessors against the plain list.
    Gen g(kSeed + 1);
    const QString alphabet = QStringLiteral("58317 TebligatKontrolGirişTCKimlikNoKullanici>\"\\/;=-");
    const QStringList keywords = {QStringLiteral("TebligatKontrol"),  QStringLiteral("PosKontrol"),
                                  QStringLiteral("EVergiLevhasi"),    QStringLiteral("Giriş"),
                                  QStringLiteral("VergiNoSgkBirlestir"), QStringLiteral("KullaniciGirisi"),
                                  QStringLiteral("TCKimlikNoGirisi"), QStringLiteral("58317")};
    const int ran = runBounded(20000, [&](int) {
        QStringList args;
        const int count = g.below(16);
        for (int a = 0; a < count; ++a)
            args << (g.chance(30) ? g.mutate(keywords.at(g.below(int(keywords.size()))), alphabet, keywords)
                                  : g.text(alphabet, 20));
        const CommandLine cmd(args);
        // arg(n) is 1-based: n outside 1..size, including -2, 0 and indices past a short list,
        // must give an empty string.
        for (int n = -2; n <= 15; ++n)
            ASSERT_EQ(cmd.arg(n), n >= 1 && n <= args.size() ? args.at(n - 1) : QString());
        const QString ay = cmd.posDonemAy();
        // The month is arg(10) as given or with one leading "0".
        ASSERT_TRUE(ay == cmd.arg(10) || ay == QStringLiteral("0") + cmd.arg(10));
        qsizetype total = 0;
        for (const QString& a : args)
            total += a.size() + 1;
        // The parameter list is as long as all arguments with one separator each; e.g. {"ab", "c"}
        // gives 2+1+1+1 = 5.
        ASSERT_EQ(cmd.parametreList().size(), total);
        (void)cmd.tokenOk();
        (void)operationFor(cmd.keyword());
        (void)loginKindFor(cmd.loginKind());
    });
    EXPECT_GT(ran, 500);
}

// ---- table cells ----

TEST(ParserFuzz, TableCellRulesKeepTheMatrixWellFormed) {
    Gen g(kSeed + 2);
    const QString alphabet = QStringLiteral("<>=\" /abgid_0123456789");
    const QStringList snippets = {QStringLiteral("img title=\"Zarf Aç\""),
                                  QStringLiteral("img title=\"Zarf İçeriği Gör\""),
                                  QStringLiteral("img title=\"Belge İndir\""),
                                  QStringLiteral("class=\"csc-mini-button\""),
                                  QStringLiteral("id=\""),
                                  QStringLiteral("\" style=\"width"),
                                  QStringLiteral("\" style="),
                                  QStringLiteral("<img title=\"Zarf Aç\" id=\"gen__2006\" style=\"width:16px\">")};
    // Each table is copied under one of the four rules, picked at random.
    const CellRule* rules[] = {&plainCells(), &tebligatListCells(), &tebligatBelgeCells(), &levhaCellRule()};
    // Because the matrix persists, a narrower table must not shrink it, which the width check
    // below relies on.
    TextMatrix grid;   // one matrix for the whole run, as SGrd lives for the tool's run
    const int ran = runBounded(5000, [&](int) {
        RawTable table;
        // 0..5 rows of 0..13 cells, so tables with no rows and rows with no cells both occur.
        const int rows = g.below(6);
        for (int r = 0; r < rows; ++r) {
            RawRow row;
            const int cells = g.below(14);
            for (int c = 0; c < cells; ++c) {
                RawCell cell;
                // About one cell in twenty is marked as failed.
                cell.ok = !g.chance(5);
                cell.text = g.text(alphabet, 10);
                cell.html = g.chance(50) ? g.mutate(snippets.last(), alphabet, snippets) : g.text(alphabet, 40);
                row.append(cell);
            }
            table.rows.append(row);
        }
        const CellRule& rule = *rules[g.below(4)];
        const int widthBefore = grid.colCount();
        pr_TabloGrideAktar(table, grid, rule);

        // The row count always equals the new table's rows, so rows left from the previous table
        // are gone.
        ASSERT_EQ(grid.rowCount(), rows);
        ASSERT_GE(grid.colCount(), widthBefore);   // the width only grows
        for (int r = 0; r < rows; ++r) {
            const RawRow& row = table.rows.at(r);
            ASSERT_GE(grid.colCount(), int(row.size()));
            // Every cell of the row landed in order, up to the width (the tax plate rule
            // inserts the id before a readable cell 4, so its last cell may fall off a full row).
            int filled = 0;
            for (int c = 0; c < grid.colCount(); ++c)
                filled += grid.cell(c, r).isEmpty() ? 0 : 1;
            // Every written cell is non-empty (empty and failed texts become " "), so counting
            // non-empty cells counts written ones. Example: the levha rule on a 6-cell row whose
            // cell 4 reads fine expects 7, and a 6-wide matrix keeps only 6.
            const int expected = int(row.size()) + (&rule == &levhaCellRule() && row.size() > 4 && row.at(4).ok ? 1 : 0);
            ASSERT_EQ(filled, qMin(expected, grid.colCount()));
            // Written cells form an unbroken prefix of the row; nothing is written after a gap.
            for (int c = filled; c < grid.colCount(); ++c)
                ASSERT_TRUE(grid.cell(c, r).isEmpty());
        }
    });
    EXPECT_GT(ran, 500);
}

TEST(ParserFuzz, ButtonIdIsEklemeOrTextOfTheCell) {
    Gen g(kSeed + 3);
    const QString alphabet = QStringLiteral("<>=\" /abgid_0123456789");
    const QStringList snippets = {QStringLiteral("img title=\"Zarf Aç\""), QStringLiteral("id=\""),
                                  QStringLiteral("\" style=\"width"), QStringLiteral("img title=\"Zarf İçeriği Gör\"")};
    const QStringList markers = {snippets.at(0), snippets.at(3)};
    const QString delimiter = snippets.at(2);
    const int ran = runBounded(20000, [&](int i) {
        // Odd cases use pure noise, even cases use an edited copy of a well-formed button cell.
        const QString html = i % 2 ? g.text(alphabet, 80)
                                   : g.mutate(QStringLiteral("<img title=\"Zarf Aç\" id=\"gen__2016\" style=\"width:16px\">"),
                                              alphabet, snippets);
        const QString id = fn_HucredenIdAl(html, markers, delimiter);
        if (id == kEkleme)
            return;
        // Any id other than "Ekleme" must appear in the HTML between id=" and the delimiter, and
        // it ends before the first delimiter.
        ASSERT_TRUE(html.contains(QStringLiteral("id=\"") + id + delimiter)) << html.toStdString();
        ASSERT_FALSE(id.contains(delimiter));
    });
    EXPECT_GT(ran, 500);
}

// ---- the captcha id ----

TEST(ParserFuzz, CaptchaIdComesOutOfTheMarkup) {
    Gen g(kSeed + 4);
    const QString alphabet = QStringLiteral("<>=\"' /valueidcnput0123456789ABCXYZ");
    const QStringList snippets = {QStringLiteral("value="), QStringLiteral("value=\""), QStringLiteral("\""),
                                  QStringLiteral("'"),      QStringLiteral(">"),       QStringLiteral("<")};
    const QStringList seeds = {QStringLiteral("<input type=\"hidden\" name=\"cid\" id=\"cid\" value=A1B2C3>"),
                               QStringLiteral("<input type=\"hidden\" name=\"cid\" id=\"cid\" value=\"A1B2C3\">"),
                               QStringLiteral("<input value='A1B2C3' type=\"hidden\" id=\"cid\">")};
    const int ran = runBounded(20000, [&](int i) {
        const QString markup =
            i % 2 ? g.text(alphabet, 70) : g.mutate(seeds.at(g.below(int(seeds.size()))), alphabet, snippets);
        const QString id = captchaIdFromMarkup(markup);
        // Markup without "value=" must give no id.
        if (!markup.contains(QStringLiteral("value="))) {
            ASSERT_TRUE(id.isEmpty());
            return;
        }
        // An id, when found, is a part of the markup and shorter than it, so the whole markup
        // never comes back as the id.
        ASSERT_TRUE(id.isEmpty() || markup.contains(id)) << markup.toStdString();
        ASSERT_LT(id.size(), markup.size());
    });
    EXPECT_GT(ran, 500);

    // A well-formed quoted value always comes back whole, whatever stands around it.
    Gen h(kSeed + 5);
    // The second loop uses its own generator and builds markup with one quoted value between
    // random text.
    runBounded(5000, [&](int) {
        const QString value = h.text(QStringLiteral("ABCXYZ0123456789abc-_"), 12);
        const QString markup = h.text(QStringLiteral("<> abc=\"-"), 20).remove(QStringLiteral("value=")) +
                               QStringLiteral(" value=\"") + value + QStringLiteral("\"") +
                               h.text(QStringLiteral(" abc=\"->"), 20);
        // Anything before the value must not hold a "value=" of its own.
        if (markup.indexOf(QStringLiteral("value=")) != markup.indexOf(QStringLiteral(" value=\"") + value) + 1)
            return;
        // Empty values are included, since text() may give length 0.
        ASSERT_EQ(captchaIdFromMarkup(markup), value) << markup.toStdString();
    });
}

} // namespace
