/*
 * levha.js - the electronic tax plate pages: the operation's tree with its entry
 * "Vergi Levhası Bilgileri", the query form (tax number, identity number), the
 * plate table with a selection button per row, the colour choice and "Görüntüle",
 * which hands out the plate document in a closable tab (or from a new window).
 *
 * Ids: page gen__200NN, selection button of row r gen__(20104 + 10 r),
 * tab k gen__(20900 + 2 k) with its close mark gen__(20901 + 2 k).
 */
(function (window, document) {
    "use strict";

    var HEADERS = ["Onay Kodu", "Vergi Dairesi", "Vergi Türü", "Onay Zamanı", "Seç"];
    var ENTRY = "Vergi Levhası Bilgileri";
    var RADIO_NAME = "vrglvhRenk-gen__20031";

    /* The page's state; a new page (menu click) starts afresh. */
    var page = null;

    function headerRow() {
        return CSC.el("tr", [["class", "csc-grid-header"]], HEADERS.map(function (t) {
            return CSC.el("th", [["class", "csc-grid-hcell"]], [t]);
        }));
    }

    function cell(text) {
        return CSC.el("td", [["class", "csc-grid-cell"]], [text === undefined ? "" : text]);
    }

    function message(text) {
        var box = document.getElementById("gen__20018");
        if (!box) {
            return;
        }
        CSC.clear(box);
        box.className = text ? "csc-message csc-message-error" : "csc-message";
        if (text) {
            box.appendChild(CSC.el("span", [["class", "csc-message-text"]], [text]));
        }
    }

    function field(wrapperId, inputId, rel, label, length) {
        return CSC.el("div", [["class", "csc-form-row"]], [
            CSC.el("span", [["class", "csc-label"]], [label]),
            CSC.el("div", [["id", wrapperId], ["class", "csc-field-wrap"], ["rel", rel]], [
                CSC.el("input", [["type", "text"], ["id", inputId], ["class", "csc-maskfield"],
                                 ["maxlength", length], ["autocomplete", "off"], ["value", ""]])
            ])
        ]);
    }

    function selectRow(r, button) {
        var rows = document.querySelectorAll("#gen__20021 tbody tr"), i;
        for (i = 0; i < rows.length; i++) {
            rows[i].className = rows[i].className.replace(/ csc-grid-row-selected/g, "");
        }
        button.parentNode.parentNode.className += " csc-grid-row-selected";
        page.selected = r;
        message("");
    }

    function selectButton(r) {
        var button = CSC.el("input", [["type", "button"], ["class", "csc-mini-button"], ["id", CSC.genId(20104 + 10 * r)],
                                      ["style", "width:48px"], ["value", "Seç"], ["title", "Vergi levhasını seç"]]);
        button.addEventListener("click", function () {
            selectRow(r, button);
        });
        return button;
    }

    function optionsPanel() {
        var radio = function (id, value, text) {
            return CSC.el("label", [["class", "csc-radio-label"], ["for", id]], [
                CSC.el("input", [["type", "radio"], ["class", "csc-radiobutton"], ["name", RADIO_NAME], ["id", id],
                                 ["value", value]]),
                " " + text
            ]);
        };
        var show = CSC.el("input", [["type", "button"], ["id", "gen__20034"], ["class", "csc-button"], ["value", "Görüntüle"]]);
        show.addEventListener("click", view);
        return CSC.el("div", [["id", "gen__20030"], ["class", "csc-panel csc-options"]], [
            CSC.el("div", [["class", "csc-panel-title"]], ["Görüntüleme Seçenekleri"]),
            CSC.el("div", [["class", "csc-form-row"]], [
                CSC.el("span", [["class", "csc-label"]], ["Levha Rengi"]),
                radio("gen__20032", "renkli", "Renkli"),
                radio("gen__20033", "siyahBeyaz", "Siyah Beyaz")
            ]),
            CSC.el("div", [["class", "csc-form-actions"]], [show])
        ]);
    }

    function renderResult(list) {
        var host = document.getElementById("gen__20020"), table, body;
        if (!host) {
            return;
        }
        page.levhalar = list;
        page.selected = -1;
        CSC.clear(host);
        table = CSC.el("table", [["id", "gen__20021"], ["class", "csc-grid"], ["cellspacing", "0"]]);
        table.appendChild(CSC.el("thead", [], [headerRow()]));
        body = CSC.el("tbody");
        if (!list.length) {
            body.appendChild(CSC.el("tr", [["class", "csc-grid-row csc-grid-empty"]], [
                CSC.el("td", [["class", "csc-grid-cell"], ["colspan", "5"]], ["Kayıt bulunamadı."])
            ]));
        }
        list.forEach(function (l, r) {
            body.appendChild(CSC.el("tr", [["class", "csc-grid-row" + (r % 2 ? " csc-grid-alt" : "")]], [
                cell(l.onayKodu),
                cell(l.vergiDairesi),
                cell(l.vergiTuru),
                cell(l.onayZamani),
                CSC.el("td", [["class", "csc-grid-cell csc-grid-buttons"]], [selectButton(r)])
            ]));
        });
        table.appendChild(body);
        host.appendChild(CSC.el("div", [["class", "csc-panel-title"]], ["Onaylı Vergi Levhaları"]));
        host.appendChild(table);
        host.appendChild(CSC.el("div", [["class", "csc-pager-info"]], [CSC.formatCount(list.length)]));
        if (list.length) {
            host.appendChild(optionsPanel());
        }
    }

    function busy(on) {
        var mask = document.getElementById("gen__20019");
        if (mask) {
            mask.style.display = on ? "block" : "none";
        }
    }

    function clearForm() {
        document.getElementById("gen__20013").value = "";
        document.getElementById("gen__20015").value = "";
        message("");
    }

    function query() {
        var vergiNo = document.getElementById("gen__20013").value;
        var tcKimlikNo = document.getElementById("gen__20015").value;
        var current = page;
        message("");
        busy(true);
        // On an "emptyWhileLoading" fault (fault point "list:levha") the plate table shows
        // "Kayıt bulunamadı." while the query is still out; the server keeps the plates back that long.
        CSC.fault("list:levha", (CSC.config().levha || {}).emptyWhileLoadingMs || 0).then(function (fault) {
            var params = {};
            if (fault.kind === "emptyWhileLoading" && current === page) {
                busy(false);
                renderResult([]);
                params.bosBekleme = fault.ms;
            }
            return CSC.api("POST", "/api/levha/sorgu", params, {vergiNo: vergiNo, tcKimlikNo: tcKimlikNo});
        }).then(function (answer) {
            if (current !== page) {
                return;
            }
            busy(false);
            if (!answer.ok) {
                renderResult([]);
                message(answer.mesaj || "Sorgulama yapılamadı.");
                return;
            }
            page.mukellef = answer.mukellef;
            renderResult(answer.levhalar || []);
        })["catch"](function () {
            busy(false);
        });
    }

    function closeTab(tab, panel) {
        if (tab.parentNode) {
            tab.parentNode.removeChild(tab);
        }
        if (panel.parentNode) {
            panel.parentNode.removeChild(panel);
        }
    }

    /* A closable tab for the plate being shown; its panel follows the document. */
    function openTab(levha) {
        var k = page.tabs++;
        var strip = document.getElementById("gen__20040");
        var panels = document.getElementById("gen__20041");
        var close = CSC.el("span", [["id", CSC.genId(20901 + 2 * k)], ["class", "csc-tab-close"], ["title", "Kapat"]], ["x"]);
        var tab = CSC.el("div", [["class", "csc-tab csc-tab-selected csc-tab-closable"]], [
            CSC.el("span", [["id", CSC.genId(20900 + 2 * k)], ["class", "csc-tab-title"]], ["Vergi Levhası - " + levha.onayKodu]),
            close
        ]);
        var panel = CSC.el("div", [["class", "csc-tab-panel"]], [
            CSC.el("div", [["class", "csc-notice"]], ["Vergi levhanız hazırlanıyor, lütfen bekleyiniz..."])
        ]);
        close.addEventListener("click", function (event) {
            event.stopPropagation();
            closeTab(tab, panel);
        });
        strip.appendChild(tab);
        panels.appendChild(panel);
        return panel;
    }

    function deliver(answer, panel) {
        CSC.clear(panel);
        panel.appendChild(CSC.el("div", [["class", "csc-notice"]], [
            "Vergi levhanız hazırlandı: ",
            CSC.el("a", [["class", "csc-link"], ["href", answer.adres]], [answer.dosyaAdi])
        ]));
        if (answer.yeniPencere) {
            window.open(answer.adres, "_blank");
        } else {
            window.location.href = answer.adres;
        }
    }

    function view() {
        var levha = page.levhalar[page.selected];
        var checked = document.querySelector("input[name='" + RADIO_NAME + "']:checked");
        if (!levha) {
            message("Lütfen görüntülemek istediğiniz vergi levhasını seçiniz.");
            return;
        }
        message("");
        CSC.api("POST", "/api/levha/goruntule", {}, {
            mukellef: page.mukellef,
            levha: page.selected,
            renk: checked ? checked.value : "renkli",
            eleman: "gen__20034"
        }).then(function (answer) {
            var panel;
            if (!answer.ok) {
                message(answer.mesaj || "Vergi levhası görüntülenemedi.");
                return;
            }
            panel = openTab(levha);
            if (answer.gecikmeMs > 0) {
                window.setTimeout(function () {
                    deliver(answer, panel);
                }, answer.gecikmeMs);
            } else {
                deliver(answer, panel);
            }
        })["catch"](function () {});
    }

    /* The query form, opened by the tree's entry; a second click keeps the form as it is. */
    function openForm() {
        var center = document.getElementById("gen__20010");
        var clear, ok;
        if (!center || document.getElementById("gen__20011")) {
            return;
        }
        CSC.clear(center);
        clear = CSC.el("input", [["type", "button"], ["id", "gen__20016"], ["class", "csc-button"], ["value", "TEMİZLE"]]);
        ok = CSC.el("input", [["type", "button"], ["id", "gen__20017"], ["class", "csc-button"], ["value", "TAMAM"]]);
        clear.addEventListener("click", clearForm);
        ok.addEventListener("click", query);
        center.appendChild(CSC.el("div", [["id", "gen__20011"], ["class", "csc-panel csc-query"]], [
            CSC.el("div", [["class", "csc-panel-title"]], [ENTRY]),
            field("gen__20012", "gen__20013", "mukellefVergiNo", "Vergi Kimlik No", 10),
            field("gen__20014", "gen__20015", "mukellefTCKimlikNo", "T.C. Kimlik No", 11),
            CSC.el("div", [["class", "csc-form-actions"]], [clear, ok])
        ]));
        center.appendChild(CSC.el("div", [["id", "gen__20018"], ["class", "csc-message"]]));
        center.appendChild(CSC.el("div", [["id", "gen__20019"], ["class", "csc-loading"], ["style", "display:none"]],
                                  ["Sorgulanıyor..."]));
        center.appendChild(CSC.el("div", [["id", "gen__20020"], ["class", "csc-grid-wrap"]]));
    }

    function treeEntry(id, text, onClick) {
        var link = CSC.el("a", [["id", id], ["class", "cstree-link"], ["href", "javascript:void(0)"]], [text]);
        if (onClick) {
            link.addEventListener("click", onClick);
        }
        return CSC.el("li", [["class", "cstree-node"]], [link]);
    }

    /* Shows the tax plate page inside the given container. */
    function show(container) {
        var tree = CSC.el("ul", [["id", "gen__20002"], ["class", "cstree"]]);
        page = {levhalar: [], selected: -1, mukellef: -1, tabs: 0};
        CSC.clear(container);
        container.appendChild(CSC.el("div", [["id", "gen__20000"], ["class", "csc-page"]], [
            CSC.el("h2", [["class", "csc-page-title"]], ["E-Vergi Levhası"]),
            CSC.el("div", [["id", "gen__20040"], ["class", "csc-tabstrip"]]),
            CSC.el("div", [["class", "csc-op-layout"]], [
                CSC.el("div", [["id", "gen__20001"], ["class", "csc-op-west"]], [
                    CSC.el("div", [["class", "csc-panel-title"]], ["İşlemler"]),
                    tree
                ]),
                CSC.el("div", [["id", "gen__20010"], ["class", "csc-op-center"]], [
                    CSC.el("div", [["class", "csc-notice"]], ["Soldaki listeden yapmak istediğiniz işlemi seçiniz."])
                ])
            ]),
            CSC.el("div", [["id", "gen__20041"], ["class", "csc-tab-panels"]])
        ]));
        // The tree loads after the page, as the application's trees do.
        window.setTimeout(function () {
            tree.appendChild(treeEntry("gen__20003", "Vergi Levhası Doğrulama", null));
            CSC.delayed(tree, ENTRY, function () {
                return treeEntry("gen__20004", ENTRY, openForm);
            });
            tree.appendChild(treeEntry("gen__20005", "Vergi Levhası Yardım", null));
        }, 0);
        CSC.opened("levha");
    }

    CSC.registerOperation({
        name: "levha",
        menu: {text: "E-Vergi Levhası", page: "levha"},
        pages: {levha: show}
    });
}(window, document));
