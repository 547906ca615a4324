#pragma once

namespace etb {

// Every pause and time limit of the tool, in milliseconds as the site's pace requires them.
// They are always used through scaled(), which applies ETEBLIGAT_TIME_SCALE.
namespace Pause {
inline constexpr int WaitLimit = 60000;            // every flag wait and element wait
inline constexpr int LongWaitShown = 3000;         // a wait for the site this long is shown to the person as a wait
inline constexpr int ElementLimit = 60000;         // an element a step fills or clicks: its wait after the step's pause
inline constexpr int LogoutElementLimit = 3000;    // the logout link in the acting view: a courtesy at the close
inline constexpr int LogoutReachLimit = 3000;      // after a logout click: until its request is answered (the page leaves)
inline constexpr int BeforeShowCaptcha = 1000;     // start-up, before the captcha is loaded
inline constexpr int ChromClick = 3000;            // before every click in the acting view
inline constexpr int AfterTagRuleClick = 7000;     // after each envelope clicked by the tag rule
inline constexpr int ScriptError = 1000;           // after a script error of the reading view
inline constexpr int CaptchaFrameRead = 2000;      // before reading the captcha frames
inline constexpr int CaptchaShown = 2000;          // after the captcha picture is shown
inline constexpr int AfterLoginSent = 2000;        // after the login statements are sent
inline constexpr int MenuBeforeClick = 2000;       // e-notification menu: after the item is present
inline constexpr int NotificationPage = 2000;      // after the notification page is reached
inline constexpr int BeforeEnvelopes = 2000;       // before the envelope phase
inline constexpr int PopupAnswer = 200;            // after each envelope click and pop-up answer
inline constexpr int DownloadEvent = 1000;         // after a document button is clicked
inline constexpr int PortalStep = 3000;            // each step of the portal start
inline constexpr int ScriptAnswer = 10000;         // an awaited answer of a page script
inline constexpr int DownloadEventLimit = 30000;   // a document button's download event
inline constexpr int ListLimit = 60000;            // a list, table or pop-up the site builds after its page or click
inline constexpr int EmptySettle = 1000;           // an empty list or table ("Kayıt bulunamadı."): the page's requests quiet this long
inline constexpr int HttpConnect = 15000;          // our own HTTP requests: connect
inline constexpr int HttpStall = 30000;            // our own HTTP requests: no byte for this long
inline constexpr int CaptchaTotal = 30000;         // the captcha picture request in all
inline constexpr int DocumentTotal = 120000;       // a document download in all
inline constexpr int DbLogin = 15000;              // SQL Server login time-out
inline constexpr int DbBusy = 15000;               // SQLite host files: wait for another program's lock
inline constexpr int SozlesmeMenuStep = 200;       // contracts: after the menu click, around the sub-menu click
inline constexpr int ChambersMenuClick = 400;      // chambers contract: after the menu click
inline constexpr int SgkMenuBeforeClick = 1000;    // SGK merge: after the menu item is present
inline constexpr int SgkAfterNewEntry = 2000;      // SGK merge: after the "Yeni" entry is clicked
inline constexpr int PersonReadsLimit = 1800000;   // SGK merge: the watch of the save's answer windows while the person reads them
inline constexpr int LevhaStep = 1000;             // tax plates: after each step of a company
inline constexpr int LevhaColour = 500;            // tax plates: before the colour choice
inline constexpr int LevhaDownloadLimit = 60000;   // tax plates: a company's plate after "Görüntüle" (the site's answer, then its document)
inline constexpr int LevhaAnswerLimit = 60000;     // tax plates: a query's answer after "TAMAM" (the call, then the table)
inline constexpr int PosAfterQuery = 500;          // POS query: after "TAMAM", before its answer is awaited
} // namespace Pause

// A pause or limit of the table above, multiplied by the time scale (at least 0).
int scaled(int ms);

} // namespace etb
