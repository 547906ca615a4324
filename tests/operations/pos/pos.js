/*
 * pos.js - the taxpayer file ("Mükellef Dosyası"): its summary, the tree of its
 * sections and, behind the tree entry "Pos Bilgileri", the POS query (period lists,
 * "TAMAM", the result table loaded from the server).
 *
 * Ids (range 10000-19999): page gen__10000-10003, tree gen__10010-10011, group
 * titles gen__(10020 + g), the anchor of entry i of group g gen__(10100 + 10 g + i)
 * ("Pos Bilgileri": gen__10120), section pane gen__10030, POS pane gen__10200-10223.
 */
(function (window, document) {
    "use strict";

    var MONTHS = ["OCAK", "ŞUBAT", "MART", "NİSAN", "MAYIS", "HAZİRAN", "TEMMUZ", "AĞUSTOS", "EYLÜL", "EKİM",
                  "KASIM", "ARALIK"];
    var HEADERS = ["Banka Vergi Kimlik No", "Banka Adı", "Üye İşyeri No", "Tutar"];
    var POS_ENTRY = "Pos Bilgileri";

    /* The sections of the file, in groups; "Pos Bilgileri" is the only one built here. */
    var TREE = [
        {text: "Mükellef Bilgileri", entries: ["Kimlik Bilgileri", "Adres Bilgileri", "Faaliyet Bilgileri",
                                               "Ortaklık Bilgileri"]},
        {text: "Beyan ve Ödeme Bilgileri", entries: ["Beyanname Bilgileri", "Tahakkuk Bilgileri", "Ödeme Bilgileri",
                                                     "Borç Bilgileri"]},
        {text: "Üçüncü Taraf Bilgileri", entries: [POS_ENTRY, "Banka Hesap Bilgileri", "Araç Bilgileri"]}
    ];

    var pane = null;          // the section pane at the right of the tree
    var clicked = null;       // the anchor of the entry shown in the pane
    var paneTurn = 0;         // answers for a pane that was left meanwhile are dropped
    var queryTurn = 0;        // likewise for the answers of an earlier "TAMAM"

    function two(n) {
        return (n < 10 ? "0" : "") + n;
    }

    function notice(text) {
        return CSC.el("div", [["class", "csc-notice"]], [text]);
    }

    function loading(id, text) {
        return CSC.el("div", [["id", id], ["class", "csc-loading"]], [
            CSC.el("span", [["class", "csc-spinner"]]), text || "Yükleniyor..."
        ]);
    }

    /* ---- the POS query ---- */

    function resultTable(rows) {
        var body = CSC.el("tbody");
        if (!rows.length) {
            body.appendChild(CSC.el("tr", [["class", "csc-grid-row csc-grid-empty"]], [
                CSC.el("td", [["class", "csc-grid-cell"], ["colspan", "4"]], ["Kayıt bulunamadı."])
            ]));
        }
        rows.forEach(function (r, k) {
            body.appendChild(CSC.el("tr", [["class", "csc-grid-row" + (k % 2 ? " csc-grid-alt" : "")]], [
                CSC.el("td", [["class", "csc-grid-cell"]], [r.bankaVergiKimlikNo || ""]),
                CSC.el("td", [["class", "csc-grid-cell"]], [r.bankaAdi || ""]),
                CSC.el("td", [["class", "csc-grid-cell"]], [r.uyeIsyeriNo || ""]),
                CSC.el("td", [["class", "csc-grid-cell csc-grid-number"]], [r.tutar || ""])
            ]));
        });
        return CSC.el("table", [["id", "gen__10221"], ["class", "csc-grid"], ["cellspacing", "0"]], [
            CSC.el("thead", [], [
                CSC.el("tr", [["class", "csc-grid-header"]], HEADERS.map(function (h) {
                    return CSC.el("th", [["class", "csc-grid-hcell"]], [h]);
                }))
            ]),
            body
        ]);
    }

    /* The result of a period: its title, the table and the count below it. */
    function showResult(resultHost, ay, yil, rows) {
        resultHost.appendChild(CSC.el("div", [["class", "csc-panel-title"]], [
            "Pos Bilgileri (" + yil + "/" + ay + ")"
        ]));
        resultHost.appendChild(resultTable(rows));
        resultHost.appendChild(CSC.el("div", [["id", "gen__10222"], ["class", "csc-grid-pager"]], [
            CSC.el("span", [["class", "csc-pager-info"]], [CSC.formatCount(rows.length)])
        ]));
    }

    /* "TAMAM": reads the options selected now (no change event is needed), loads the result. On an
       "emptyWhileLoading" fault (fault point "list:pos") the result shows "Kayıt bulunamadı." while
       the query is still out; the server keeps the rows back that long. */
    function query(monthList, yearList, resultHost) {
        var turn = ++queryTurn;
        var ay = monthList.value;
        var yil = yearList.value;
        CSC.clear(resultHost);
        resultHost.appendChild(loading("gen__10223", "Sorgulanıyor..."));
        CSC.fault("list:pos", (CSC.config().pos || {}).emptyWhileLoadingMs || 0).then(function (fault) {
            var params = {};
            if (fault.kind === "emptyWhileLoading" && turn === queryTurn) {
                CSC.clear(resultHost);
                showResult(resultHost, ay, yil, []);
                params.bosBekleme = fault.ms;
            }
            return CSC.api("POST", "/api/pos/sorgu", params, {ay: ay, yil: yil});
        }).then(function (answer) {
            if (turn !== queryTurn) {
                return;
            }
            CSC.clear(resultHost);
            if (!answer.ok) {
                resultHost.appendChild(notice(answer.mesaj || "Sorgulama yapılamadı."));
                return;
            }
            showResult(resultHost, ay, yil, answer.kayitlar || []);
        })["catch"](function () {
            if (turn === queryTurn) {
                CSC.clear(resultHost);
                resultHost.appendChild(notice("Sorgulama sırasında bir hata oluştu. Lütfen tekrar deneyiniz."));
            }
        });
    }

    /* A period list: a select of class "csc-combobox" whose options run their texts together. */
    function periodList(id, options, selected) {
        var list = CSC.el("select", [["id", id], ["class", "csc-combobox"], ["name", id]], options.map(function (o) {
            return CSC.el("option", [["value", o.value]], [o.text]);
        }));
        list.value = selected;
        return list;
    }

    function formRow(label, forId, rel, field) {
        return CSC.el("div", [["class", "csc-form-row"]], [
            CSC.el("label", [["class", "csc-label"], ["for", forId]], [label]),
            CSC.el("div", [["class", "csc-input-wrap"], ["rel", rel]], [field])
        ]);
    }

    function queryForm(container, donem) {
        var monthList = periodList("gen__10211", MONTHS.map(function (m, k) {
            return {value: two(k + 1), text: m};
        }), donem.ay);
        var yearList = periodList("gen__10212", (donem.yillar || []).map(function (y) {
            return {value: y, text: y};
        }), donem.yil);
        var resultHost = CSC.el("div", [["id", "gen__10220"], ["class", "csc-grid-wrap csc-pos-result"]], [
            notice("Dönem seçerek TAMAM butonuna basınız.")
        ]);
        var tamam = CSC.el("input", [["type", "button"], ["id", "gen__10213"], ["class", "csc-button"], ["value", "TAMAM"]]);
        var temizle = CSC.el("input", [["type", "button"], ["id", "gen__10214"], ["class", "csc-button"],
                                       ["value", "Temizle"]]);
        var rows = [formRow("Dönem Ay", "gen__10211", "donemAy", monthList),
                    formRow("Dönem Yıl", "gen__10212", "donemYil", yearList)];
        if (donem.yilOnce) {
            rows.reverse();
        }
        tamam.addEventListener("click", function () {
            query(monthList, yearList, resultHost);
        });
        temizle.addEventListener("click", function () {
            ++queryTurn;
            CSC.clear(resultHost);
            resultHost.appendChild(notice("Dönem seçerek TAMAM butonuna basınız."));
        });
        container.appendChild(CSC.el("ul", [["id", "gen__10201"], ["class", "csc-subtabs"]], [
            CSC.el("li", [["id", "gen__10202"], ["class", "selected"]], ["Pos Sorgula"]),
            CSC.el("li", [["id", "gen__10203"], ["class", "csc-subtab"]], ["Açıklamalar"])
        ]));
        container.appendChild(CSC.el("div", [["id", "gen__10210"], ["class", "csc-panel csc-pos-form"]], [
            CSC.el("div", [["class", "csc-form-note"]], [
                "Üye işyerlerinize ait POS satış tutarları aylık olarak listelenir."
            ]),
            rows[0], rows[1],
            CSC.el("div", [["class", "csc-form-actions"]], [temizle, tamam])
        ]));
        container.appendChild(resultHost);
    }

    function posPane(turn) {
        var box = CSC.el("div", [["id", "gen__10200"], ["class", "csc-pos"]], [loading("gen__10204")]);
        pane.appendChild(CSC.el("div", [["class", "csc-panel-title"]], [POS_ENTRY]));
        pane.appendChild(box);
        CSC.api("GET", "/api/pos/donem").then(function (donem) {
            CSC.after("element:Pos Sorgula", CSC.delay(CSC.config().elementDelayMs, "Pos Sorgula"), function () {
                if (turn !== paneTurn) {
                    return;
                }
                CSC.clear(box);
                queryForm(box, donem);
            });
        })["catch"](function () {});
    }

    /* ---- the taxpayer file ---- */

    function openEntry(anchor, text) {
        var turn = ++paneTurn;
        if (clicked && clicked !== anchor) {
            clicked.className = "cstree-anchor";
        }
        clicked = anchor;
        anchor.className = "cstree-clicked";
        CSC.clear(pane);
        if (text === POS_ENTRY) {
            posPane(turn);
        } else {
            pane.appendChild(CSC.el("div", [["class", "csc-panel-title"]], [text]));
            pane.appendChild(notice("Bu bölüm eğitim ortamında henüz hazırlanmamıştır."));
        }
    }

    function leaf(g, i, text) {
        var anchor = CSC.el("a", [["id", CSC.genId(10100 + 10 * g + i)], ["href", "#"], ["class", "cstree-anchor"]],
                            [text]);
        return CSC.el("li", [["class", "cstree-node cstree-leaf"], ["role", "treeitem"]], [
            CSC.el("i", [["class", "cstree-icon"]]),
            anchor
        ]);
    }

    function group(g, node) {
        var children = CSC.el("ul", [["class", "cstree-children"], ["role", "group"]]);
        var toggle = CSC.el("i", [["class", "cstree-ocl"]]);
        var li = CSC.el("li", [["class", "cstree-node cstree-open"], ["role", "treeitem"]], [
            toggle,
            CSC.el("span", [["id", CSC.genId(10020 + g)], ["class", "cstree-group-title"]], [node.text]),
            children
        ]);
        toggle.addEventListener("click", function () {
            li.className = li.className.indexOf("cstree-open") >= 0 ? "cstree-node cstree-closed"
                                                                    : "cstree-node cstree-open";
        });
        node.entries.forEach(function (text, i) {
            var ms = text === POS_ENTRY ? CSC.delay(CSC.config().elementDelayMs, POS_ENTRY) : 0;
            var item, marker;
            if (text !== POS_ENTRY) {
                children.appendChild(leaf(g, i, text));
                return;
            }
            // Shown late, but in its place among the others.
            item = leaf(g, i, text);
            marker = document.createComment(text);
            children.appendChild(marker);
            CSC.after("element:" + POS_ENTRY, ms, function () {
                children.insertBefore(item, marker);
                children.removeChild(marker);
            });
        });
        return li;
    }

    function tree() {
        var root = CSC.el("ul", [["class", "cstree-container"], ["role", "tree"]], TREE.map(function (node, g) {
            return group(g, node);
        }));
        var box = CSC.el("div", [["id", "gen__10011"], ["class", "cstree cstree-default"]], [root]);
        box.addEventListener("click", function (event) {
            var node = event.target;
            while (node && node !== box && !(node.tagName === "LI" && / cstree-leaf/.test(" " + node.className))) {
                node = node.parentNode;
            }
            if (!node || node === box) {
                return;
            }
            event.preventDefault();
            openEntry(node.getElementsByTagName("A")[0], node.getElementsByTagName("A")[0].textContent);
        });
        return box;
    }

    function summary(file) {
        return CSC.el("table", [["id", "gen__10003"], ["class", "csc-info-table csc-file-summary"]], [
            CSC.el("tbody", [], [
                CSC.el("tr", [], [CSC.el("th", [], ["Vergi Kimlik No"]), CSC.el("td", [], [file.vergiKimlikNo || ""]),
                                  CSC.el("th", [], ["Unvan"]), CSC.el("td", [], [file.unvan || ""])]),
                CSC.el("tr", [], [CSC.el("th", [], ["Mükellefiyet Durumu"]), CSC.el("td", [], [file.durum || ""]),
                                  CSC.el("th", [], ["Sorgulama Zamanı"]),
                                  CSC.el("td", [], [new Date().toLocaleString("tr-TR")])])
            ])
        ]);
    }

    /* Shows the taxpayer file in the given container: the summary and the tree load from the server. */
    function show(container) {
        var summaryHost = CSC.el("div", [["id", "gen__10002"], ["class", "csc-panel"]], [loading("gen__10004")]);
        var treeHost = CSC.el("div", [["id", "gen__10010"], ["class", "csc-file-west csc-panel"]], [
            CSC.el("div", [["class", "csc-panel-title"]], ["Dosya Bölümleri"])
        ]);
        pane = CSC.el("div", [["id", "gen__10030"], ["class", "csc-file-center"]], [
            notice("Görüntülemek istediğiniz bölümü soldaki listeden seçiniz.")
        ]);
        clicked = null;
        ++paneTurn;
        ++queryTurn;
        CSC.clear(container);
        container.appendChild(CSC.el("div", [["id", "gen__10000"], ["class", "csc-page"]], [
            CSC.el("h2", [["class", "csc-page-title"]], ["Mükellef Dosyası"]),
            summaryHost,
            CSC.el("div", [["id", "gen__10001"], ["class", "csc-file-layout"]], [treeHost, pane])
        ]));
        CSC.api("GET", "/api/pos/dosya").then(function (file) {
            CSC.clear(summaryHost);
            summaryHost.appendChild(CSC.el("div", [["class", "csc-panel-title"]], ["Mükellef Özeti"]));
            summaryHost.appendChild(summary(file));
            treeHost.appendChild(tree());
        })["catch"](function () {});
        CSC.opened("pos");
    }

    CSC.registerOperation({
        name: "pos",
        menu: {text: "Mükellef Dosyası", page: "mukellefDosyasi"},
        pages: {mukellefDosyasi: show}
    });
}(window, document));
