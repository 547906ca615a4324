// The statement catalogue: the SQLite text derived from the SQL Server text for the host's
// general database, and the rules an owner's registration is held to.
#include "adapters/StatementCatalogue.h"

#include <gtest/gtest.h>

using namespace etb;

namespace {

TEST(SqliteNames, GeneralDatabaseNamesBecomeTheAttachedSchema) {
    const struct {
        const char* sqlServer;
        const char* sqlite;
    } cases[] = {
        {"select ini from [talpogenel].[dbo].[Ayarlar]\nWhere Isnull(Kullanici_id, 0) = 0",
         "select ini from talpogenel.Ayarlar\nWhere Isnull(Kullanici_id, 0) = 0"},
        {"from [talpogenel]..[FirmalarListesi]\nwhere (vergino = :PVergiNo1 or Edit3 = :PVergiNo2)",
         "from talpogenel.FirmalarListesi\nwhere (vergino = :PVergiNo1 or Edit3 = :PVergiNo2)"},
        // Both selects of a union; letter case and brackets as a person writes them.
        {"select a from [TalpoGenel]..[FirmalarListesi] union select a from talpogenel.dbo.FirmalarListesi",
         "select a from talpogenel.FirmalarListesi union select a from talpogenel.FirmalarListesi"},
        {"from [talpogenel] . [DBO] . [Ayarlar]", "from talpogenel.Ayarlar"},
        // A table name that needs its brackets keeps them.
        {"from [talpogenel]..[Firma Listesi]", "from talpogenel.[Firma Listesi]"},
        // Already SQLite, the company's own tables, another database, a column: unchanged.
        {"select klavuz from talpogenel.FirmalarListesi", "select klavuz from talpogenel.FirmalarListesi"},
        {"UPDATE kdvy SET Df45 = :Df45 WHERE Cyili = :Yil", "UPDATE kdvy SET Df45 = :Df45 WHERE Cyili = :Yil"},
        {"select * from [talpo2024].[dbo].[X]", "select * from [talpo2024].[dbo].[X]"},
        {"select talpogenel.FirmalarListesi.klavuz", "select talpogenel.FirmalarListesi.klavuz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sqliteNames(QString::fromUtf8(c.sqlServer)).toStdString(), c.sqlite) << c.sqlServer;
}

// The message of the DatabaseError a call raises, or "" when it raises none.
template <typename F>
std::string errorOf(F&& f) {
    try {
        f();
    } catch (const DatabaseError& e) {
        return e.what();
    }
    return std::string();
}

TEST(StatementCatalogue, RegistrationRules) {
    const Statement one{"CatalogueTest.One"};
    const QString text = "SELECT klavuz FROM FirmalarListesi WHERE klavuz = :K";
    const CatalogueEntry entry{one, text, QString(), text, {{"K", ParamKind::Text}}};
    registerStatement(entry);
    // Registered again at the next start-up: nothing changes; the ISO-dates text is the SQL Server one.
    EXPECT_EQ(errorOf([&] { registerStatement(entry); }), "");
    EXPECT_EQ(catalogueEntry(one).text(SqlDialect::SqlServerIsoDates), text);

    const Statement stamped{"CatalogueTest.Stamped"};
    const QString insert = "INSERT INTO E_TEBLIGAT_LOG(TARIH) VALUES (:TARIH)";
    const struct {
        const char* label;
        CatalogueEntry entry;
    } refused[] = {
        {"another text under a taken name",
         {one, text + " AND subeno = 1", QString(), text, {{"K", ParamKind::Text}}}},
        {"other parameters under a taken name", {one, text, QString(), text, {{"K", ParamKind::DateTime}}}},
        {"the SQLite text missing", {Statement{"CatalogueTest.NoSqlite"}, text, QString(), QString(), {}}},
        {"the SQL Server text missing", {Statement{"CatalogueTest.NoServer"}, QString(), QString(), text, {}}},
        {"a date-time bound without the ISO-dates text",
         {stamped, insert, QString(), insert, {{"TARIH", ParamKind::DateTime}}}},
    };
    for (const auto& c : refused) {
        const std::string message = errorOf([&] { registerStatement(c.entry); });
        EXPECT_NE(message.find(c.entry.statement.name().toStdString()), std::string::npos)
            << c.label << ": " << message;
    }
    // The first registration stands; the refused ones are unknown.
    EXPECT_EQ(catalogueEntry(one).sqlServer, text);
    EXPECT_EQ(catalogueEntry(one).params.first().kind, ParamKind::Text);
    EXPECT_NE(errorOf([&] { catalogueEntry(stamped); }).find("CatalogueTest.Stamped"), std::string::npos);
}

} // namespace
