/*
 * sgk.js - the "Vergi Kimlik Numarası ile SGK Sicil Numarası Birleştirmesine İlişkin Bildirimler"
 * page: its operation list with the entry "… Bildirimler Yeni", the notification list with
 * "Yeni Kayıt", the workplace form, the taxpayer selection window and "Kaydet", whose answer
 * the server gives (a window of class "cs-popup-window iv" that stays until closed).
 *
 * Form markers: every list and input sits alone in a wrapper carrying rel="name":
 * isyeriTuru1 (workplace kind, class "csc-combobox", values 1 and 3), isyeriTuru (workplace
 * code, class "csc-combobox csc-required"), five inputs of class "csc-required csc-maskfield"
 * (yeniUniteKodu, eskiUniteKodu, isyeriSiraNo, altIsverenNo, kontrolNo), ilKodu (province,
 * class "csc-combobox csc-required"), tcknvkn (class "csc-textbox", read-only, filled by the
 * selection window) and tcknvknSec (the mini button that opens the window).
 *
 * Ids: gen__400NN the page and its list, gen__401NN the form (in build order, the same in every
 * view), gen__402NN the selection window (row r: gen__(40210 + r)), gen__403NN the answer window.
 */
(function (window, document) {
    "use strict";

    var MENU_TEXT = "Vergi Kimlik Numarası ile SGK Sicil Numarası Birleştirmesine İlişkin Bildirimler";
    var ENTRY_NEW = MENU_TEXT + " Yeni";
    var KINDS = [["1", "Merkez"], ["3", "Mükellefiyetsiz Şube"]];
    var MASKED = [["yeniUniteKodu", "Yeni Ünite Kodu", "99"], ["eskiUniteKodu", "Eski Ünite Kodu", "99"],
                  ["isyeriSiraNo", "İşyeri Sıra No", "9999999"], ["altIsverenNo", "Alt İşveren No", "999"],
                  ["kontrolNo", "Kontrol No", "99"]];

    var page = null;  // {work, content (below the toolbar), form: {...} | null}

    function config() {
        return CSC.config().sgk || {};
    }

    function wrap(rel, control) {
        return CSC.el("div", [["class", "csc-input-wrap"], ["rel", rel]], [control]);
    }

    function row(label, control) {
        return CSC.el("div", [["class", "csc-form-row"]], [
            CSC.el("label", [["class", "csc-label"]], [label]), control
        ]);
    }

    function select(id, cls, options) {
        var el = CSC.el("select", [["id", id], ["class", cls]]);
        el.appendChild(CSC.el("option", [["value", ""]], ["Seçiniz"]));
        options.forEach(function (o) {
            el.appendChild(CSC.el("option", [["value", o[0]]], [o[1]]));
        });
        // A change made by the person: the page's own handler marks the list as touched.
        el.addEventListener("change", function () {
            el.setAttribute("data-changed", "1");
        });
        return el;
    }

    function answerWindow(ok, message) {
        var popup = CSC.popup({
            id: "gen__40300",
            cls: "cs-popup-window iv",
            title: ok ? "Başarılı" : "Hata",
            message: message,
            buttons: [{id: "gen__40301", value: "Tamam"}]
        });
        var ms = config().popupAutoCloseMs;
        if (typeof ms === "number" && ms > 0) {
            window.setTimeout(popup.close, ms);
        }
    }

    /* The form's values in the order the save reports them. */
    function fieldValues(form) {
        var out = [form.kind.value, form.code.value];
        form.masked.forEach(function (m) {
            out.push(m.value);
        });
        out.push(form.il.value);
        return out;
    }

    /* "Kaydet": a wait window at once, replaced by the server's answer (the answer shows before
       the wait window goes, so a message window is open throughout). */
    function save(form) {
        var waiting = CSC.popup({id: "gen__40302", cls: "cs-popup-window iv", title: "Lütfen Bekleyiniz",
                                 message: "İşleminiz yapılıyor..."});
        CSC.api("POST", "/api/sgk/kaydet", {}, {tcknvkn: form.tcknvkn.value, fields: fieldValues(form)}).then(
            function (data) {
                answerWindow(!!data.ok, data.mesaj || "İşlem sırasında hata oluştu.");
                waiting.close();
            })["catch"](function (error) {
                // An error answer of the server still shows the error window; a dropped call none.
                if (/^Sunucu hatası/.test(error.message)) {
                    answerWindow(false, "İşlem sırasında hata oluştu.");
                }
                waiting.close();
            });
    }

    /* The taxpayer selection window: its list loads from the server after it opens. */
    function openTaxpayerWindow(form) {
        var body = CSC.el("tbody");
        var popup = CSC.popup({
            id: "gen__40200",
            cls: "cs-popup-window csc-lookup-window",
            title: "Mükellef Seçimi",
            message: CSC.el("table", [["id", "gen__40201"], ["class", "csc-grid"]], [
                CSC.el("thead", [], [CSC.el("tr", [["class", "csc-grid-header"]], [
                    CSC.el("th", [["class", "csc-grid-hcell"]], ["TCKN/VKN"]),
                    CSC.el("th", [["class", "csc-grid-hcell"]], ["Unvan"]),
                    CSC.el("th", [["class", "csc-grid-hcell"]], [""])
                ])]),
                body
            ]),
            buttons: [{id: "gen__40202", value: "Vazgeç"}]
        });
        var pick = function (tcknvkn) {
            if (popup.closed) {
                return;
            }
            popup.close();
            form.tcknvkn.value = tcknvkn;
            CSC.api("POST", "/api/sgk/mukellefSecildi", {}, {tcknvkn: tcknvkn})["catch"](function () {});
        };
        CSC.api("POST", "/api/sgk/mukellefPenceresi", {}, {}).then(function (data) {
            (data.mukellefler || []).forEach(function (m, r) {
                var button = CSC.el("input", [["type", "button"], ["id", CSC.genId(40210 + r)],
                                              ["class", "csc-mini-button"], ["value", "Seç"]]);
                button.addEventListener("click", function () {
                    pick(m.tcknvkn);
                });
                body.appendChild(CSC.el("tr", [["class", "csc-grid-row"]], [
                    CSC.el("td", [["class", "csc-grid-cell"]], [m.tcknvkn]),
                    CSC.el("td", [["class", "csc-grid-cell"]], [m.unvan]),
                    CSC.el("td", [["class", "csc-grid-cell"]], [button])
                ]));
            });
            var auto = data.autoSelect;
            if (auto && auto.tcknvkn) {
                window.setTimeout(function () {
                    pick(auto.tcknvkn);
                }, auto.afterMs > 0 ? auto.afterMs : 0);
            }
        })["catch"](function () {});
    }

    /* The controls the scenario's textFields names are shown as plain text: a SPAN with the
       control's id and class, into which no value can be put. */
    function asText(form) {
        var names = config().textFields || [];
        var plain = function (control) {
            return CSC.el("span", [["id", control.id], ["class", control.className]], [""]);
        };
        if (names.indexOf("isyeriTuru1") >= 0) { form.kind = plain(form.kind); }
        if (names.indexOf("isyeriTuru") >= 0) { form.code = plain(form.code); }
        if (names.indexOf("ilKodu") >= 0) { form.il = plain(form.il); }
        form.masked = form.masked.map(function (input, i) {
            return names.indexOf(MASKED[i][0]) >= 0 ? plain(input) : input;
        });
    }

    /* A fresh notification form in the work area. */
    function newRecord() {
        var next = 40100;
        var id = function () {
            next += 1;
            return CSC.genId(next - 1);
        };
        var cfg = config();
        var form = {};
        form.kind = select(id(), "csc-combobox", KINDS);
        form.code = select(id(), "csc-combobox csc-required", (cfg.isyeriKodlari || []).map(function (k) {
            return [k, k];
        }));
        form.masked = MASKED.map(function (m) {
            return CSC.el("input", [["type", "text"], ["id", id()], ["class", "csc-required csc-maskfield"],
                                    ["data-mask", m[2]], ["placeholder", m[2].replace(/9/g, "_")],
                                    ["autocomplete", "off"]]);
        });
        form.il = select(id(), "csc-combobox csc-required", (cfg.iller || []).map(function (k) {
            return [k, k];
        }));
        form.tcknvkn = CSC.el("input", [["type", "text"], ["id", id()], ["class", "csc-textbox"], ["readonly", "readonly"],
                                        ["autocomplete", "off"]]);
        var sec = CSC.el("input", [["type", "button"], ["id", id()], ["class", "csc-mini-button csc-mini-button--font-icon"],
                                   ["value", "…"], ["title", "Mükellef Seç"]]);
        var kaydet = CSC.el("input", [["type", "button"], ["id", id()], ["class", "csc-button"], ["value", "Kaydet"]]);
        var temizle = CSC.el("input", [["type", "button"], ["id", id()], ["class", "csc-button"], ["value", "Temizle"]]);
        sec.addEventListener("click", function () {
            openTaxpayerWindow(form);
        });
        kaydet.addEventListener("click", function () {
            save(form);
        });
        temizle.addEventListener("click", newRecord);

        asText(form);

        var rows = [
            row("TCKN/VKN", CSC.el("div", [["class", "csc-field-group"]], [wrap("tcknvkn", form.tcknvkn),
                                                                           wrap("tcknvknSec", sec)])),
            row("İşyeri Türü", wrap("isyeriTuru1", form.kind)),
            row("İşyeri Kodu", wrap("isyeriTuru", form.code))
        ];
        form.masked.forEach(function (input, i) {
            rows.push(row(MASKED[i][1], wrap(MASKED[i][0], input)));
        });
        rows.push(row("İl Kodu", wrap("ilKodu", form.il)));
        rows.push(CSC.el("div", [["class", "csc-form-buttons"]], [kaydet, temizle]));

        CSC.clear(page.content);
        page.content.appendChild(CSC.el("div", [["id", "gen__40099"], ["class", "csc-form"]], [
            CSC.el("div", [["class", "csc-panel-title"]], ["İşyeri Bilgileri"])
        ].concat(rows)));
        page.form = form;
        CSC.api("POST", "/api/sgk/yeniKayit", {}, {})["catch"](function () {});
    }

    /* The notification list with its "Yeni Kayıt" button. */
    function openList() {
        var yeni = CSC.el("input", [["type", "button"], ["id", "gen__40020"], ["class", "csc-button"],
                                    ["value", "Yeni Kayıt"]]);
        yeni.addEventListener("click", newRecord);
        CSC.clear(page.work);
        page.work.appendChild(CSC.el("div", [["class", "csc-toolbar"]], [yeni]));
        page.content = CSC.el("div", [["id", "gen__40021"], ["class", "csc-list"]], [
            CSC.el("table", [["id", "gen__40022"], ["class", "csc-grid"]], [
                CSC.el("tr", [["class", "csc-grid-header"]], ["TCKN/VKN", "İşyeri Türü", "İl Kodu", "Durum"].map(
                    function (t) {
                        return CSC.el("th", [["class", "csc-grid-hcell"]], [t]);
                    })),
                CSC.el("tr", [], [CSC.el("td", [["colspan", "4"]], ["Kayıt bulunamadı."])])
            ])
        ]);
        page.work.appendChild(page.content);
    }

    function entry(id, text, onClick) {
        var link = CSC.el("a", [["id", id], ["class", "cstree-link"], ["href", "javascript:void(0)"]], [text]);
        if (onClick) {
            link.addEventListener("click", onClick);
        }
        return CSC.el("li", [["class", "cstree-node"]], [link]);
    }

    function show(container) {
        var tree = CSC.el("ul", [["id", "gen__40002"], ["class", "cstree"]]);
        page = {work: CSC.el("div", [["id", "gen__40010"], ["class", "csc-op-center"]], [
            CSC.el("div", [["class", "csc-notice"]], ["Soldaki listeden yapmak istediğiniz işlemi seçiniz."])
        ]), form: null};
        CSC.clear(container);
        container.appendChild(CSC.el("div", [["id", "gen__40000"], ["class", "csc-page"]], [
            CSC.el("h2", [["class", "csc-page-title"]], [MENU_TEXT]),
            CSC.el("div", [["class", "csc-op-layout"]], [
                CSC.el("div", [["id", "gen__40001"], ["class", "csc-op-west"]], [
                    CSC.el("div", [["class", "csc-panel-title"]], ["İşlemler"]),
                    tree
                ]),
                page.work
            ])
        ]));
        // The list loads after the page.
        window.setTimeout(function () {
            CSC.delayed(tree, ENTRY_NEW, function () {
                return entry("gen__40003", ENTRY_NEW, openList);
            });
            tree.appendChild(entry("gen__40004", MENU_TEXT + " Listesi", null));
        }, 0);
        CSC.opened("sgk");
    }

    CSC.registerOperation({
        name: "sgk",
        menu: {text: MENU_TEXT, page: "sgk"},
        pages: {sgk: show}
    });
}(window, document));
