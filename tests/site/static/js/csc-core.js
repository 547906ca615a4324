/*
 * csc-core.js - small widget toolkit of the application pages: element builder,
 * server calls, pop-up windows. Element ids are given by the pages ("gen__NNNN")
 * and depend only on what is shown, so every copy of a page numbers alike.
 */
(function (window, document) {
    "use strict";

    var CSC = window.CSC = window.CSC || {};

    /* el("img", [["title", "Zarf Aç"], ["id", "gen__2006"]], [children...])
       Attributes are set in the order given; children may be nodes or texts. */
    CSC.el = function (tag, attrs, children) {
        var node = document.createElement(tag), i;
        attrs = attrs || [];
        for (i = 0; i < attrs.length; i++) {
            if (attrs[i][1] !== undefined && attrs[i][1] !== null) {
                node.setAttribute(attrs[i][0], String(attrs[i][1]));
            }
        }
        children = children || [];
        for (i = 0; i < children.length; i++) {
            if (children[i] === null || children[i] === undefined) {
                continue;
            }
            node.appendChild(typeof children[i] === "object" ? children[i] : document.createTextNode(String(children[i])));
        }
        return node;
    };

    CSC.genId = function (n) {
        return "gen__" + n;
    };

    CSC.clear = function (node) {
        while (node && node.firstChild) {
            node.removeChild(node.firstChild);
        }
    };

    CSC.param = function (name) {
        var query = window.location.search.replace(/^\?/, "").split("&"), i, pair;
        for (i = 0; i < query.length; i++) {
            pair = query[i].split("=");
            if (decodeURIComponent(pair[0]) === name) {
                return decodeURIComponent((pair[1] || "").replace(/\+/g, " "));
            }
        }
        return "";
    };

    CSC.config = function () {
        return window.CSC_CONFIG || {};
    };

    CSC.delay = function (table, key) {
        var ms = table && table[key];
        return typeof ms === "number" && ms > 0 ? ms : 0;
    };

    /* Every delay the page applies goes through here: point names it (the site README lists
       the points), explicitMs is the scenario's own delay for it. The server adds the slow
       day's draw, applies the time scale and records the delay; the page then waits what the
       server says. The asks go one after another, so the server draws in the page's order.
       Without a slow day and without an explicit delay, run() runs at once. */
    var delayAsks = Promise.resolve();

    CSC.after = function (point, explicitMs, run) {
        var cfg = CSC.config();
        var ms = typeof explicitMs === "number" && explicitMs > 0 ? explicitMs : 0;
        var url;
        if (!cfg.slowDay && ms <= 0) {
            run();
            return;
        }
        url = "/api/delay?point=" + encodeURIComponent(point) + "&ms=" + ms;
        delayAsks = delayAsks.then(function () {
            return CSC.request("GET", url).then(function (answer) {
                window.setTimeout(run, typeof answer.ms === "number" ? answer.ms : 0);
            }, function (error) {
                window.console.error("delay point " + point + ": " + error.message);
                window.setTimeout(run, ms * (typeof cfg.timeScale === "number" ? cfg.timeScale : 1));
            });
        });
    };

    /* A fault point of the page (the site README lists them): on a fault day, or with an
       explicit fault for it (explicit true, or a number of ms above 0), asks the server what goes
       wrong here, queued behind the delay asks so the server draws in the page's order. Resolves
       with {kind, text, ms}: kind "" when nothing, else "alert", "scriptError" or
       "emptyWhileLoading" (ms: how long the rows stay back). Without either it resolves at once
       with kind "". */
    CSC.fault = function (point, explicit) {
        var cfg = CSC.config();
        var ms = typeof explicit === "number" && explicit > 0 ? explicit : 0;
        var none = {kind: "", text: "", ms: 0};
        var url;
        if (!cfg.faultDay && !explicit) {
            return Promise.resolve(none);
        }
        url = "/api/fault?point=" + encodeURIComponent(point) + "&ms=" + ms;
        var asked = delayAsks.then(function () {
            return CSC.request("GET", url).then(function (answer) {
                return answer.ok ? {kind: answer.kind || "", text: answer.text || "", ms: answer.ms || 0} : none;
            }, function () {
                return none;
            });
        });
        delayAsks = asked;
        return asked;
    };

    /* An uncaught error of the page's script, thrown from a task of its own. */
    CSC.throwLater = function (text) {
        window.setTimeout(function () {
            throw new Error(text);
        }, 0);
    };

    /* The page `name` has opened (fault point "open:" + name): the alert (pageAlerts[name]) or
       the uncaught error (scriptErrors[name]) of the scenario, or one drawn on a fault day. */
    CSC.opened = function (name) {
        var cfg = CSC.config();
        var explicit = Object.prototype.hasOwnProperty.call(cfg.pageAlerts || {}, name) ||
                       Object.prototype.hasOwnProperty.call(cfg.scriptErrors || {}, name);
        return CSC.fault("open:" + name, explicit).then(function (fault) {
            if (fault.kind === "alert") {
                window.setTimeout(function () {
                    window.alert(fault.text);
                }, 0);
            } else if (fault.kind === "scriptError") {
                CSC.throwLater(fault.text);
            }
            return fault;
        });
    };

    /* Appends build() to parent, as late as the scenario's elementDelayMs[key] says (delay
       point "element:" + key). */
    CSC.delayed = function (parent, key, build) {
        CSC.after("element:" + key, CSC.delay(CSC.config().elementDelayMs, key), function () {
            parent.appendChild(build());
        });
    };

    /* The operations of the application. Each operation's script registers itself:
         CSC.registerOperation({
             name: "tebligat",
             menu: {text: "E-Tebligat İşlemleri", page: "tebligat"},  // the main-menu item and the page it opens
             pages: {tebligat: function (container) {...}}           // every page: shows itself in container
         });
       The shell asks which page a menu item opens and shows pages by name. */
    var operations = [];

    CSC.registerOperation = function (operation) {
        operations.push(operation);
    };

    /* The name of the page a main-menu item opens; "" when no operation has one. */
    CSC.menuPage = function (menuText) {
        var i;
        for (i = 0; i < operations.length; i++) {
            if (operations[i].menu && operations[i].menu.text === menuText) {
                return operations[i].menu.page;
            }
        }
        return "";
    };

    /* Shows a registered page in the container; false when no operation has it. */
    CSC.showPage = function (name, container) {
        var i, pages;
        for (i = 0; i < operations.length; i++) {
            pages = operations[i].pages || {};
            if (Object.prototype.hasOwnProperty.call(pages, name)) {
                pages[name](container);
                return true;
            }
        }
        return false;
    };

    /* Calls the server; resolves with the answer's JSON (status in ._status). */
    CSC.request = function (method, url, body) {
        return new Promise(function (resolve, reject) {
            var xhr = new XMLHttpRequest();
            xhr.open(method, url, true);
            xhr.setRequestHeader("Accept", "application/json");
            if (body !== undefined) {
                xhr.setRequestHeader("Content-Type", "application/json; charset=utf-8");
            }
            xhr.onload = function () {
                var data;
                try {
                    data = JSON.parse(xhr.responseText || "{}");
                } catch (e) {
                    data = {};
                }
                data._status = xhr.status;
                resolve(data);
            };
            xhr.onerror = function () {
                reject(new Error("Sunucu ile bağlantı kurulamadı."));
            };
            xhr.send(body === undefined ? null : JSON.stringify(body));
        });
    };

    /* A call of the logged-in application, carrying the session's token. */
    CSC.api = function (method, path, params, body) {
        var url = path + "?token=" + encodeURIComponent(CSC.config().token || CSC.param("token")), key;
        params = params || {};
        for (key in params) {
            if (Object.prototype.hasOwnProperty.call(params, key)) {
                url += "&" + encodeURIComponent(key) + "=" + encodeURIComponent(params[key]);
            }
        }
        return CSC.request(method, url, body).then(function (data) {
            if (data._status === 401) {
                window.alert(data.mesaj || "Oturumunuz sonlanmıştır.");
                window.location.href = "/";
                throw new Error("session ended");
            }
            if (data._status >= 500) {
                throw new Error("Sunucu hatası (" + data._status + ")");
            }
            return data;
        });
    };

    function popupLayer() {
        var layer = document.querySelector(".csc-popup-layer");
        if (!layer) {
            layer = CSC.el("div", [["class", "csc-popup-layer"]]);
            document.body.appendChild(layer);
        }
        return layer;
    }

    /* A pop-up window. Its text content is the title, the close mark "x" and the
       message run together; its buttons are inputs of class "csc-button".
       options: {id, cls, title, message, buttons: [{id, value, onClick}], onClose} */
    CSC.popup = function (options) {
        var mask = CSC.el("div", [["class", "cs-popup-mask"]]);
        var close = CSC.el("span", [["class", "cs-popup-close-btn"], ["title", "Kapat"]], ["x"]);
        var buttonBar = CSC.el("div", [["class", "cs-popup-buttons"]]);
        var win = CSC.el("div", [["id", options.id], ["class", options.cls || "cs-popup-window iv"],
                                 ["role", "dialog"]], [
            CSC.el("div", [["class", "cs-popup-header"]], [
                CSC.el("span", [["class", "cs-popup-title"]], [options.title]),
                close
            ]),
            CSC.el("div", [["class", "cs-popup-content"]], [
                CSC.el("div", [["class", "cs-popup-message"]], [options.message])
            ]),
            buttonBar
        ]);
        var popup = {window: win, mask: mask, closed: false};
        popup.close = function () {
            if (popup.closed) {
                return;
            }
            popup.closed = true;
            if (mask.parentNode) {
                mask.parentNode.removeChild(mask);
            }
            if (win.parentNode) {
                win.parentNode.removeChild(win);
            }
        };
        (options.buttons || []).forEach(function (b) {
            var input = CSC.el("input", [["type", "button"], ["id", b.id], ["class", "csc-button"], ["value", b.value]]);
            input.addEventListener("click", function () {
                popup.close();
                if (b.onClick) {
                    b.onClick();
                }
            });
            buttonBar.appendChild(input);
        });
        close.addEventListener("click", function () {
            popup.close();
            if (options.onClose) {
                options.onClose();
            }
        });
        popupLayer().appendChild(mask);
        popupLayer().appendChild(win);
        return popup;
    };

    CSC.formatCount = function (n) {
        return "Toplam " + n + " kayıt";
    };
}(window, document));
