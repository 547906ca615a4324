/*
 * debt.js - the page "Borç Durumu Sorgulama" of the main menu opens: a title, then the total
 * once the site has answered its call. Ids: page gen__50000, total gen__50010.
 */
(function (window, document) {
    "use strict";
    var CSC = window.CSC;

    function show(container) {
        var host = CSC.el("div", [["id", "gen__50001"], ["class", "csc-panel"]], [
            CSC.el("div", [["class", "csc-loading"]], ["Yükleniyor..."])
        ]);
        CSC.clear(container);
        container.appendChild(CSC.el("div", [["id", "gen__50000"], ["class", "csc-page"]], [
            CSC.el("div", [["class", "csc-panel-title"]], ["Borç Durumu"]),
            host
        ]));
        CSC.api("GET", "/api/borc/durum").then(function (data) {
            CSC.clear(host);
            host.appendChild(CSC.el("span", [["class", "csc-label"]], ["Toplam borç: "]));
            host.appendChild(CSC.el("span", [["id", "gen__50010"], ["class", "csc-value"]], [data.toplam || ""]));
        })["catch"](function () {});
        CSC.opened("borc");
    }

    CSC.registerOperation({
        name: "borc",
        menu: {text: "Borç Durumu Sorgulama", page: "borc"},
        pages: {borc: show}
    });
}(window, document));
