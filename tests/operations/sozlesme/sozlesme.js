/*
 * sozlesme.js - the "E-Beyanname Yetki Bilgileri" page: its sub-menu, and the three contract
 * forms it opens (the e-declaration intermediation and responsibility contract, its ledger
 * information, the professional chambers contract).
 *
 * Every input and list of a form sits alone in a wrapper carrying its marker rel="name"; the
 * ledger form's tax number input is known by its title instead. A date field is a hidden input
 * of class "csc-tarih hasDatepicker" with its visible twin "date-" + id beside it.
 *
 * Each form reports its fields to the server (form-values): when it is shown, whenever a value
 * changed (checked every 250 ms) and when "Getir" is pressed; "Getir" then loads the taxpayer's
 * name and leaves every other field as it is.
 *
 * Ids: gen__300NN the page and its sub-menu (entry k: gen__(30010 + k)); the forms count from
 * gen__30100 (sorumluluk), gen__30200 (defter) and gen__30300 (meslekOdalari) in build order.
 */
(function (window, document) {
    "use strict";

    var MENU_TEXT = "E-Beyanname Yetki Bilgileri";
    var VKN_TITLE = "Vergi Kimlik ya da T.C. Kimlik No girerek Getir";
    var MONTHS = ["Ocak", "Şubat", "Mart", "Nisan", "Mayıs", "Haziran", "Temmuz", "Ağustos", "Eylül", "Ekim",
                  "Kasım", "Aralık"];
    var FIRST_YEAR = 2005;
    var LAST_YEAR = 2030;

    /* The sub-menu in its order; entries with a form open it, the others are not built here. */
    var ENTRIES = [
        {text: "E-Beyanname Aracılık Sözleşmeleri Listesi"},
        {text: "Yeni E-Beyanname Aracılık ve Sorumluluk Sözleşmesi Girişi", form: "sorumluluk"},
        {text: "Yeni E-Beyanname Aracılık ve Sorumluluk Sözleşmesi Defter Bilgileri Girişi", form: "defter"},
        {text: "E-Beyanname Aracılık Sözleşmesi Fesih İşlemleri"},
        {text: "Meslek Odaları Defter-Beyan Sistemi Kullanımı Aracılık ve Sorumluluk Sözleşmesi Girişi",
         form: "meslekOdalari"},
        {text: "Meslek Odaları Sözleşmeleri Listesi"}
    ];

    var FORM_BASE = {sorumluluk: 30100, defter: 30200, meslekOdalari: 30300};

    var workArea = null;
    var shown = "";  // the form now open (or opening) in the work area

    function newPageId() {
        return Date.now().toString(36) + "-" + Math.floor(Math.random() * 1e9).toString(36);
    }

    /* A form under construction: its ids, its fields in order, its report state. */
    function Form(name) {
        this.name = name;
        this.page = newPageId();
        this.next = FORM_BASE[name];
        this.fields = [];   // {key, input, twin}
        this.lastSent = "";
        this.reports = 0;   // the reports sent so far: each carries its number, for the order they were sent in
        this.root = null;
        this.unvan = null;
        this.notice = null;
    }

    Form.prototype.id = function () {
        var id = CSC.genId(this.next);
        this.next += 1;
        return id;
    };

    Form.prototype.values = function () {
        var out = {};
        this.fields.forEach(function (f) {
            out[f.key] = f.input.value;
            if (f.twin) {
                out["date-" + f.key] = f.twin.value;
            }
        });
        return out;
    };

    /* Sends the fields when they differ from what was last sent. */
    Form.prototype.report = function () {
        var values = this.values();
        var text = JSON.stringify(values);
        if (text === this.lastSent) {
            return;
        }
        var form = this;
        this.lastSent = text;
        this.reports += 1;
        /* A report the server did not take goes again at the next check. */
        CSC.api("POST", "/api/sozlesme/degerler", {}, {form: this.name, page: this.page, report: this.reports,
                                                       fields: values})["catch"](function () {
            if (form.lastSent === text) {
                form.lastSent = "";
            }
        });
    };

    /* The fields the scenario's sozlesme.refusingFields names keep no value put into them. */
    Form.prototype.refuse = function () {
        var refusing = (CSC.config().sozlesme || {}).refusingFields || [];
        this.fields.forEach(function (f) {
            if (refusing.indexOf(f.key) < 0) {
                return;
            }
            f.input.value = "";
            if (f.twin) {
                f.twin.value = "";
            }
        });
    };

    Form.prototype.watch = function () {
        var form = this;
        var timer = window.setInterval(function () {
            if (!document.body.contains(form.root)) {
                window.clearInterval(timer);
                return;
            }
            form.refuse();
            form.report();
        }, 250);
        form.report();
    };

    function row(form, label, control, help) {
        return CSC.el("div", [["class", "csc-form-row"]], [
            CSC.el("label", [["class", "csc-label"], ["for", control.id]], [label]),
            control.wrapper || control,
            help ? CSC.el("span", [["class", "csc-form-help"]], [help]) : null
        ]);
    }

    /* An input in its own wrapper with the marker; reported under the marker's name. */
    function input(form, name, cls, extra) {
        var attrs = [["type", "text"], ["id", form.id()], ["class", cls], ["autocomplete", "off"]];
        var el = CSC.el("input", attrs.concat(extra || []));
        el.wrapper = CSC.el("div", [["class", "csc-input-wrap"], ["rel", name]], [el]);
        form.fields.push({key: name, input: el});
        return el;
    }

    function textbox(form, name, extra) {
        return input(form, name, "csc-textbox", extra);
    }

    function maskfield(form, name, mask) {
        return input(form, name, "csc-maskfield", [["data-mask", mask], ["placeholder", mask.replace(/9/g, "_")]]);
    }

    function email(form, name) {
        return input(form, name, "csc-email", [["placeholder", "ornek@alan.com"]]);
    }

    /* The hidden date input and its visible twin; typing into the twin carries over. */
    function dateField(form, name) {
        var id = form.id();
        var hidden = CSC.el("input", [["type", "text"], ["id", id], ["class", "csc-tarih hasDatepicker"],
                                      ["style", "display:none"], ["autocomplete", "off"]]);
        var twin = CSC.el("input", [["type", "text"], ["id", "date-" + id], ["class", "csc-date-display"],
                                    ["placeholder", "gg/aa/yyyy"], ["maxlength", "10"], ["autocomplete", "off"]]);
        var sync = function () {
            hidden.value = twin.value;
        };
        twin.addEventListener("input", sync);
        twin.addEventListener("change", sync);
        hidden.wrapper = CSC.el("div", [["class", "csc-input-wrap csc-date-wrap"], ["rel", name]], [
            hidden, twin,
            CSC.el("img", [["class", "ui-datepicker-trigger"], ["src", "/static/img/takvim.svg"], ["alt", ""],
                           ["title", "Tarih seçiniz"]])
        ]);
        form.fields.push({key: name, input: hidden, twin: twin});
        return hidden;
    }

    function list(form, name, options) {
        var select = CSC.el("select", [["id", form.id()], ["class", "csc-combobox csc-required"]], [
            CSC.el("option", [["value", ""]], ["Seçiniz"])
        ].concat(options.map(function (o) {
            return CSC.el("option", [["value", o[0]]], [o[1]]);
        })));
        select.wrapper = CSC.el("div", [["class", "csc-input-wrap"], ["rel", name]], [select]);
        form.fields.push({key: name, input: select});
        return select;
    }

    function monthOptions() {
        return MONTHS.map(function (m, i) {
            var v = (i < 9 ? "0" : "") + (i + 1);
            return [v, v + " - " + m];
        });
    }

    function yearOptions() {
        var out = [], y;
        for (y = FIRST_YEAR; y <= LAST_YEAR; y++) {
            out.push([String(y), String(y)]);
        }
        return out;
    }

    function block(title, rows) {
        return CSC.el("fieldset", [["class", "csc-fieldset"]], [CSC.el("legend", [["class", "csc-legend"]], [title])]
            .concat(rows));
    }

    function button(form, value, extraClass) {
        return CSC.el("input", [["type", "button"], ["id", form.id()], ["class", "csc-button" + (extraClass || "")],
                                ["value", value]]);
    }

    /* The tax number the page holds: the tax number field, else the T.C. number field. */
    function heldNumber(form) {
        var v = form.vkn ? form.vkn.value.trim() : "";
        if (!v && form.tckn) {
            v = form.tckn.value.trim();
        }
        return v;
    }

    function getir(form) {
        var values = form.values();
        form.lastSent = JSON.stringify(values);
        form.reports += 1;
        form.notice.textContent = "Mükellef bilgileri sorgulanıyor...";
        CSC.api("POST", "/api/sozlesme/getir", {}, {form: form.name, page: form.page, vergiNo: heldNumber(form),
                                                   report: form.reports, fields: values}).then(function (answer) {
            if (answer.ok) {
                form.unvan.value = answer.unvan || "";
                form.notice.textContent = "";
            } else {
                form.notice.textContent = answer.mesaj || "Mükellef bulunamadı.";
            }
        })["catch"](function () {
            form.notice.textContent = "Sunucu ile bağlantı kurulamadı.";
            /* The fields sent with it go again as a report. */
            form.lastSent = "";
        });
    }

    /* Enter in a tax number field presses "Getir", as the site's buttons next to them do. */
    function enterGetir(form, field) {
        field.addEventListener("keydown", function (event) {
            if (event.key === "Enter") {
                event.preventDefault();
                getir(form);
            }
        });
    }

    function araciBlock(form, data) {
        var unvan = textbox(form, "mmunvan", [["readonly", "readonly"]]);
        unvan.value = data.unvan || "";
        return block("Aracı (Meslek Mensubu) Bilgileri", [
            row(form, "Adı Soyadı / Unvanı", unvan),
            row(form, "Bağlı Olduğu Oda", textbox(form, "mmbaglioda", [["maxlength", "100"]])),
            row(form, "Mühür/Kaşe No", textbox(form, "mmmuhurkaseno", [["maxlength", "20"]])),
            row(form, "Telefon", maskfield(form, "mmtelefon", "(999) 999 99 99")),
            row(form, "Cep Telefonu", maskfield(form, "mmgsm", "(999) 999 99 99")),
            row(form, "Faks", maskfield(form, "mmfaks", "(999) 999 99 99")),
            row(form, "E-Posta", email(form, "mmeposta"))
        ]);
    }

    function mukellefBlock(form) {
        var getirButton;
        form.vkn = textbox(form, "mukvkn", [["maxlength", "10"]]);
        form.tckn = textbox(form, "muktckn", [["maxlength", "11"]]);
        getirButton = button(form, "Getir");
        getirButton.addEventListener("click", function () {
            getir(form);
        });
        enterGetir(form, form.vkn);
        enterGetir(form, form.tckn);
        form.unvan = textbox(form, "mukunvan", [["readonly", "readonly"]]);
        form.notice = CSC.el("span", [["class", "csc-form-help csc-getir-notice"]]);
        return block("Mükellef Bilgileri", [
            row(form, "Vergi Kimlik No", form.vkn),
            row(form, "T.C. Kimlik No", form.tckn, "Gerçek kişi mükellefler için"),
            CSC.el("div", [["class", "csc-form-row csc-form-row-buttons"]], [getirButton, form.notice]),
            row(form, "Adı Soyadı / Unvanı", form.unvan),
            row(form, "Bağlı Olduğu Oda / Sicil No", textbox(form, "mukbaglioda", [["maxlength", "100"]])),
            row(form, "Telefon", maskfield(form, "muktelefon", "(999) 999 99 99")),
            row(form, "Cep Telefonu", maskfield(form, "mukgsm", "(999) 999 99 99")),
            row(form, "Faks", maskfield(form, "mukfaks", "(999) 999 99 99")),
            row(form, "E-Posta", email(form, "mukeposta"))
        ]);
    }

    function sozlesmeBlock(form) {
        return block("Sözleşme Bilgileri", [
            row(form, "Sözleşme No", textbox(form, "sozlesmeno", [["maxlength", "20"]])),
            row(form, "Sözleşme Tarihi", dateField(form, "sozlesmetarihi")),
            row(form, "Hizmet Sözleşmesi No", textbox(form, "hizsozlesmeno", [["maxlength", "30"]])),
            row(form, "Hizmet Sözleşmesi Tarihi", dateField(form, "hizsozlesmetarihi"))
        ]);
    }

    function defterBlocks(form) {
        var getirButton, defterTuru;
        form.vkn = CSC.el("input", [["type", "text"], ["id", form.id()], ["class", "csc-textbox csc-vkn"],
                                    ["title", VKN_TITLE], ["maxlength", "11"], ["autocomplete", "off"]]);
        form.fields.push({key: VKN_TITLE, input: form.vkn});
        getirButton = button(form, "Getir");
        getirButton.addEventListener("click", function () {
            getir(form);
        });
        enterGetir(form, form.vkn);
        form.unvan = textbox(form, "mukunvan", [["readonly", "readonly"]]);
        form.notice = CSC.el("span", [["class", "csc-form-help csc-getir-notice"]]);
        defterTuru = CSC.el("select", [["id", form.id()], ["class", "csc-combobox"]], [
            CSC.el("option", [["value", "isletme"]], ["İşletme Hesabı"]),
            CSC.el("option", [["value", "bilanco"]], ["Bilanço Esası"]),
            CSC.el("option", [["value", "serbest"]], ["Serbest Meslek Kazanç Defteri"])
        ]);
        defterTuru.wrapper = CSC.el("div", [["class", "csc-input-wrap"], ["rel", "defterturu"]], [defterTuru]);
        form.fields.push({key: "defterturu", input: defterTuru});
        return [
            block("Mükellef Bilgileri", [
                CSC.el("div", [["class", "csc-form-row"]], [
                    CSC.el("label", [["class", "csc-label"], ["for", form.vkn.id]], ["VKN / T.C. Kimlik No"]),
                    CSC.el("div", [["class", "csc-input-wrap"]], [form.vkn]),
                    getirButton
                ]),
                CSC.el("div", [["class", "csc-form-row"]], [form.notice]),
                row(form, "Adı Soyadı / Unvanı", form.unvan)
            ]),
            block("Sözleşme Dönemi", [
                row(form, "Başlangıç Ayı", list(form, "basay", monthOptions())),
                row(form, "Başlangıç Yılı", list(form, "basyil", yearOptions())),
                row(form, "Bitiş Ayı", list(form, "bitay", monthOptions())),
                row(form, "Bitiş Yılı", list(form, "bityil", yearOptions())),
                row(form, "Defter Türü", defterTuru)
            ])
        ];
    }

    function actions(form) {
        var kaydet = button(form, "Kaydet", " csc-button-primary");
        var vazgec = button(form, "Vazgeç");
        var message = CSC.el("span", [["class", "csc-form-help"]]);
        kaydet.addEventListener("click", function () {
            message.textContent = "Eğitim ortamında sözleşme kaydedilmez.";
        });
        vazgec.addEventListener("click", function () {
            shown = "";
            startPage();
        });
        return CSC.el("div", [["class", "csc-form-actions"]], [message, vazgec, kaydet]);
    }

    function buildForm(entry, data) {
        var form = new Form(entry.form);
        var parts = [];
        if (entry.form === "defter") {
            parts = defterBlocks(form);
        } else {
            parts.push(araciBlock(form, data.araci || {}));
            parts.push(mukellefBlock(form));
            if (entry.form === "sorumluluk") {
                parts.push(sozlesmeBlock(form));
            }
        }
        parts.push(actions(form));
        form.root = CSC.el("div", [["class", "csc-contract-form"], ["data-form", entry.form],
                                   ["data-page", form.page]], [
            CSC.el("h3", [["class", "csc-form-title"]], [entry.text])
        ].concat(parts));
        return form;
    }

    function startPage() {
        CSC.clear(workArea);
        workArea.appendChild(CSC.el("div", [["class", "csc-notice"]], [
            "Soldaki listeden yapmak istediğiniz işlemi seçiniz."
        ]));
    }

    /* Opens an entry's form in the work area; the entry already open stays as it is. */
    function openEntry(entry) {
        var area = workArea;
        var ms;
        if (!entry.form) {
            shown = "";
            CSC.clear(area);
            area.appendChild(CSC.el("div", [["class", "csc-notice"]], [
                "Bu işlem eğitim ortamında henüz hazırlanmamıştır."
            ]));
            return;
        }
        if (shown === entry.form) {
            return;
        }
        shown = entry.form;
        CSC.clear(area);
        area.appendChild(CSC.el("div", [["class", "csc-loading"]], ["Yükleniyor..."]));
        ms = CSC.delay(CSC.config().elementDelayMs, entry.form);
        CSC.api("GET", "/api/sozlesme/form", {form: entry.form}).then(function (data) {
            CSC.after("element:" + entry.form, ms, function () {
                var form;
                if (shown !== entry.form || workArea !== area) {
                    return;
                }
                form = buildForm(entry, data);
                CSC.clear(area);
                area.appendChild(form.root);
                form.watch();
            });
        })["catch"](function () {});
    }

    function entryItem(entry, k) {
        var link = CSC.el("a", [["href", "javascript:void(0)"], ["id", CSC.genId(30010 + k)],
                                ["class", "csc-tree-link"]], [entry.text]);
        link.addEventListener("click", function (event) {
            event.preventDefault();
            openEntry(entry);
        });
        return CSC.el("li", [["class", "csc-tree-node"]], [CSC.el("span", [["class", "csc-tree-icon"]]), link]);
    }

    /* Each entry in its place, as late as the scenario's elementDelayMs[entry text] says. */
    function subMenu() {
        var ul = CSC.el("ul", [["id", "gen__30002"], ["class", "csc-tree"]]);
        var delays = CSC.config().elementDelayMs;
        ENTRIES.forEach(function (entry, k) {
            var ms = CSC.delay(delays, entry.text);
            var slot = document.createComment("");
            ul.appendChild(slot);
            CSC.after("element:" + entry.text, ms, function () {
                if (slot.parentNode) {
                    slot.parentNode.replaceChild(entryItem(entry, k), slot);
                }
            });
        });
        return ul;
    }

    /* Shows the "E-Beyanname Yetki Bilgileri" page inside the given container. */
    function show(container) {
        shown = "";
        workArea = CSC.el("div", [["id", "gen__30003"], ["class", "csc-work-area"]]);
        CSC.clear(container);
        container.appendChild(CSC.el("div", [["id", "gen__30000"], ["class", "csc-page"]], [
            CSC.el("h2", [["class", "csc-page-title"]], [MENU_TEXT]),
            CSC.el("ul", [["class", "csc-page-tabs"]], [
                CSC.el("li", [["class", "csc-page-tab csc-page-tab-selected"]], [
                    CSC.el("a", [["href", "javascript:void(0)"]], ["Yetki İşlemleri"])
                ]),
                CSC.el("li", [["class", "csc-page-tab"]], [
                    CSC.el("a", [["href", "javascript:void(0)"]], ["Yardım"])
                ])
            ]),
            CSC.el("div", [["class", "csc-split"]], [
                CSC.el("div", [["id", "gen__30001"], ["class", "csc-side-tree"]], [
                    CSC.el("div", [["class", "csc-panel-title"]], ["İşlemler"]),
                    CSC.el("input", [["type", "text"], ["class", "csc-textbox csc-tree-search"],
                                     ["title", "İşlem ara"], ["placeholder", "Ara..."]]),
                    subMenu()
                ]),
                workArea
            ])
        ]));
        startPage();
        CSC.opened("sozlesme");
    }

    CSC.registerOperation({
        name: "sozlesme",
        menu: {text: MENU_TEXT, page: "yetki"},
        pages: {yetki: show}
    });
}(window, document));
