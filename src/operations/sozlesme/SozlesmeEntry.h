#pragma once
#include "operations/sozlesme/FillPlan.h"

namespace etb {

class Session;
class SiteDriver;

// The three contract operations: each logs in, reaches its form through the menu, fills it
// from the host database block by block (pressing "Getir" where the form has it) and leaves
// the form on screen for the person to review and submit. Nothing is submitted on the site
// and nothing is written to the host database.
void BtnYeniEBeyannameAracilikSorumlulukSozlesmesiClick(Session& session);
void BtnYeniEBeyannameAracilikSozlesmesiDefterClick(Session& session);
void BtnMeslekOdalariAracilikSorumlulukSozlesmesiClick(Session& session);

// One run of a contract form, shared by the three handlers.
void runSozlesmeForm(Session& session, SozlesmeForm form);
// Performs one step of a fill plan through the site driver, once its element is there; false
// (with the driver's log line) when it never came.
bool performFillStep(SiteDriver& driver, const FillStep& step);

} // namespace etb
