#pragma once
#include "adapters/HostDatabase.h"
#include "operations/sozlesme/SozlesmeReads.h"
#include "operations/sozlesme/SettingsText.h"

#include <QString>
#include <QVector>

namespace etb {

// The three contract forms of the site.
enum class SozlesmeForm {
    Responsibility, // e-declaration intermediation and responsibility contract
    Ledger,         // its ledger information
    Chambers,       // professional chambers contract
};

// The host reads a form's blocks take their values from.
enum class SozlesmeRead { MusavirBilgi, FirmaBilgi, FirmaSMM };

// What the reads returned; a read not made yet stays empty.
struct SozlesmeValues {
    SettingsText settings;
    FirmaBilgi firma;
    FirmaSMM smm;
};

// How one step reaches the page.
enum class FillMode {
    Plain,    // pr_AlanDoldur(marker, cls, value, false)
    Date,     // pr_AlanDoldur(marker, cls, value, true): the acting view writes "date-" + id
    Tooltip,  // pr_IdDegerYaz(tag, name as the title text, value, "", "")
    List,     // pr_IdDegerYaz(tag, "", value, cls, marker)
    Button,   // pr_SinifElemanTikla(cls, value, true): the page's fetch button
};

// One step of filling a form.
struct FillStep {
    FillMode mode = FillMode::Plain;
    QString name;    // the field's marker name; the title text (Tooltip); "Getir" (Button)
    QString cls;     // the class; "" in tooltip mode
    QString tag;     // "INPUT" (Tooltip), "SELECT" (List), "" otherwise
    QString source;  // where the value comes from: settings keys joined by "+", or a read's column
    QString value;   // the text written; for Button the button's value

    // The marker in the field's parent: rel="name" (Plain, Date, List); "" otherwise.
    QString marker() const;
};

// The reads of a form, in the order its blocks use them: each read is made right before the
// steps that use it (a read that fails ends the run after the earlier blocks were filled).
QVector<SozlesmeRead> contractReads(SozlesmeForm form);

// The steps that follow one read, in order: the fields filled from its values, and the press of
// "Getir" where the form presses it after that block. A field left alone has no step (the
// taxpayer block writes either the tax number or, when that is empty, the T.C. number).
QVector<FillStep> blockSteps(SozlesmeForm form, SozlesmeRead read, const SozlesmeValues& values);

// Every step of the form: the blocks of contractReads one after the other.
QVector<FillStep> fillPlan(SozlesmeForm form, const SozlesmeValues& values);

// Makes one read (klavuz: the company key, used by FirmaBilgi) and keeps its values.
void readInto(HostDatabase& db, SozlesmeRead read, const QString& klavuz, SozlesmeValues* values);

// The tooltip text that finds the ledger form's tax number input.
inline const QString kVergiNoTitle = QStringLiteral("Vergi Kimlik ya da T.C. Kimlik No girerek Getir");

} // namespace etb
