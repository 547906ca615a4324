// The reading view's page library, installed once per document in the view's own script
// world. Each call sends it with one request, window.__etbLib({op: ...}), and gets back the
// JSON text {"ok":true,"r":...} or {"ok":false,"e":text}. Properties, tests and sources come
// by name; a name this library does not know is an error answer.
if (!window.__etbLib) window.__etbLib = (function () {
  var handles = new Map();
  // Elements marked by the tool (what stood on the page before it asked the site for
  // something); the page never sees the mark.
  var marked = new WeakSet();

  function str(v) { return (v === undefined || v === null) ? '' : String(v); }
  function attr(e, n) { return e.getAttribute ? str(e.getAttribute(n)) : ''; }

  // Each property is read once: a layout text read twice is computed twice.
  function own(e, n, a) { var v = e[n]; return typeof v === 'string' ? v : attr(e, a); }
  function layoutText(e, n) { var v = e[n]; return typeof v === 'string' ? v : str(e.textContent); }

  var props = {
    id: function (e) { return own(e, 'id', 'id'); },
    tagName: function (e) { return str(e.tagName); },
    className: function (e) { return own(e, 'className', 'class'); },
    innerText: function (e) { return layoutText(e, 'innerText'); },
    outerText: function (e) { return layoutText(e, 'outerText'); },
    textContent: function (e) { return str(e.textContent); },
    value: function (e) { return str(e.value); },
    name: function (e) { return own(e, 'name', 'name'); },
    title: function (e) { return own(e, 'title', 'title'); },
    outerHTML: function (e) { return str(e.outerHTML); },
    innerHTML: function (e) { return str(e.innerHTML); },
    parentOuterHTML: function (e) { return e.parentElement ? str(e.parentElement.outerHTML) : ''; },
    selectedIndex: function (e) { var v = e.selectedIndex; return typeof v === 'number' ? String(v) : ''; },
    marked: function (e) { return marked.has(e) ? '1' : ''; },
    descendants: function (e) { return e.getElementsByTagName ? String(e.getElementsByTagName('*').length) : '0'; }
  };

  // Cheap properties first, so a rule fails before a text or HTML is computed; the text
  // check below comes between the two.
  var costs = {innerText: 2, outerText: 2, textContent: 2, outerHTML: 3, innerHTML: 3, parentOuterHTML: 3};
  var kCanShowCost = 1;

  // A text laid out by the page (innerText, outerText) is made only of the element's own text
  // (its text nodes, an option's text), the line breaks, tabs and spaces of the layout, the
  // case changes of text-transform and the mask characters of text-security. So its letters
  // A-Z and digits, compared without case, stand in the same order in the element's
  // textContent once that is spelt in plain letters: compatibility forms taken apart,
  // accents dropped, lower case, "ß" as "ss" and the dotless "ı" as "i" (the only two
  // characters whose case change gives such a letter the spelling does not). An element
  // whose textContent lacks them cannot show the text, and its layout text is never computed.
  var plainSpelling = new Map();

  function plainLetters(s) {
    var out = '';
    for (var i = 0; i < s.length; i++) {
      var c = s.charCodeAt(i);
      if (c >= 65 && c <= 90) out += String.fromCharCode(c + 32);
      else if ((c >= 97 && c <= 122) || (c >= 48 && c <= 57)) out += s.charAt(i);
    }
    return out;
  }

  function spelling(cp) {
    var p = plainSpelling.get(cp);
    if (p === undefined) {
      p = plainLetters(String.fromCodePoint(cp).normalize('NFKD').replace(/\p{M}/gu, '')
        .toLowerCase().replace(/\u00df/g, 'ss').replace(/\u0131/g, 'i'));
      plainSpelling.set(cp, p);
    }
    return p;
  }

  // Whether the letters (from plainLetters) can all be found, in order, in the text.
  function canShow(text, letters) {
    var n = letters.length, j = 0;
    if (n === 0) return true;
    var want = letters.charCodeAt(0);
    for (var i = 0; i < text.length; i++) {
      var c = text.charCodeAt(i);
      if (c < 128) {
        if (c >= 65 && c <= 90) c += 32;
        if (c !== want) continue;
        if (++j === n) return true;
        want = letters.charCodeAt(j);
        continue;
      }
      var cp = c;
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.length) {
        var d = text.charCodeAt(i + 1);
        if (d >= 0xDC00 && d <= 0xDFFF) { cp = (c - 0xD800) * 0x400 + (d - 0xDC00) + 0x10000; i++; }
      }
      var p = spelling(cp);
      for (var k = 0; k < p.length; k++) {
        if (p.charCodeAt(k) !== want) continue;
        if (++j === n) return true;
        want = letters.charCodeAt(j);
      }
    }
    return false;
  }

  function trim(s) {
    var a = 0, b = s.length;
    while (a < b && s.charCodeAt(a) <= 32) a++;
    while (b > a && s.charCodeAt(b - 1) <= 32) b--;
    return s.substring(a, b);
  }

  var tests = {
    equals: function (t, v) { return v === t.t; },
    trimmedEquals: function (t, v) { return trim(v) === t.tt; },
    contains: function (t, v) { return v.indexOf(t.t) >= 0; },
    prefixContains: function (t, v) { return v.substring(0, t.n).indexOf(t.t) >= 0; },
    notEmpty: function (t, v) { return v !== ''; }
  };

  var sources = {
    all: function () { return document.all; },
    byTag: function (a) { return document.getElementsByTagName(a); },
    byClass: function (a) { return document.getElementsByClassName(a); },
    byId: function (a) { var e = document.getElementById(a); return e ? [e] : []; }
  };

  function named(table, kind, name) {
    if (typeof name === 'string' && Object.prototype.hasOwnProperty.call(table, name)) return table[name];
    throw new Error('unknown ' + kind + ' ' + JSON.stringify(name));
  }

  function isInput(e) {
    return e instanceof HTMLInputElement || e instanceof HTMLTextAreaElement || e instanceof HTMLSelectElement;
  }

  // A test on a layout text that only an element holding the text's letters can pass.
  var narrowing = {equals: true, trimmedEquals: true, contains: true, prefixContains: true};
  function byCost(x, y) { return x.cost - y.cost; }
  function isTrue(t, v) { return v === true; }

  function query(q) {
    var from = named(sources, 'source', q.s);
    // What is read of an element, by slot (a property, or whether it can show a text), with
    // the value read for the element at the position in `at`: each is read once per element.
    var reads = [], slotOf = Object.create(null), values = [], at = [];
    function slot(key, read) {
      if (!(key in slotOf)) {
        slotOf[key] = reads.length;
        reads.push(read);
        at.push(-1);
        values.push(undefined);
      }
      return slotOf[key];
    }
    function propSlot(p) { return slot(p, named(props, 'property', p)); }
    function value(k, e, i) {
      if (at[k] !== i) {
        values[k] = reads[k](e, i);
        at[k] = i;
      }
      return values[k];
    }
    function canShowSlot(letters) {
      var text = propSlot('textContent');
      return slot('canShow ' + letters, function (e, i) { return canShow(value(text, e, i), letters); });
    }

    var asked = q.p.map(propSlot);
    var rules = q.r.map(function (rule) {
      var all = [];
      rule.forEach(function (t) {
        var k = propSlot(t.p), holds = named(tests, 'test', t.o);
        all.push({k: k, holds: holds, cost: costs[t.p] || 0, t: t.t, tt: t.o === 'trimmedEquals' ? trim(t.t) : '', n: t.n});
        var letters = (t.p === 'innerText' || t.p === 'outerText') && narrowing[t.o] === true ? plainLetters(str(t.t)) : '';
        if (letters) all.push({k: canShowSlot(letters), holds: isTrue, cost: kCanShowCost});
      });
      return all.sort(byCost);
    });
    var list = from(q.a), n = list.length, out = [], next = q.b;
    for (var i = 0; i < n; i++) {
      var e = list[i];
      if (!e) continue;
      var hit = rules.length ? -1 : -2;
      for (var r = 0; r < rules.length && hit < 0; r++) {
        var rule = rules[r], ok = true;
        for (var j = 0; j < rule.length && ok; j++) {
          var t = rule[j];
          ok = t.holds(t, value(t.k, e, i));
        }
        if (ok) hit = r;
      }
      if (hit === -1) continue;
      var got = [];
      for (var a = 0; a < asked.length; a++) got.push(value(asked[a], e, i));
      handles.set(next, e);
      out.push([next, i, hit < 0 ? -1 : hit, isInput(e), got]);
      next++;
      if (q.l >= 0 && out.length >= q.l) break;
    }
    return out;
  }

  function mark(q) {
    var found = query(q);
    found.forEach(function (f) { marked.add(handles.get(f[0])); });
    return found.length;
  }

  function element(h) {
    var e = handles.get(h);
    if (!e) throw new Error('the element is gone (the page changed)');
    return e;
  }

  function click(h) {
    var e = element(h);
    if (typeof e.click === 'function') e.click();
    else e.dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true, view: window}));
    return true;
  }

  function setValue(h, v) {
    var e = element(h);
    if (!isInput(e)) throw new Error('element ' + props.id(e) + ' (' + e.tagName + ') is not an input element');
    e.value = v;
    return true;
  }

  function select(h, v) {
    var e = element(h);
    if (!(e instanceof HTMLSelectElement)) throw new Error('element ' + props.id(e) + ' is not a selection list');
    for (var i = 0; i < e.options.length; i++) {
      if (e.options[i].value === v) { e.selectedIndex = i; return i; }
    }
    return -1;
  }

  // A frame of another origin cannot be read (touching its document throws): it counts as a
  // frame without the element, and the frames after it are still read.
  function frames(id) {
    var out = [];
    for (var i = 0; i < window.frames.length; i++) {
      var e = null;
      try {
        var d = window.frames[i].document;
        e = d ? d.getElementById(id) : null;
      } catch (x) {
        e = null;
      }
      out.push(e ? str(e.outerHTML) : '');
    }
    return out;
  }

  function tables(cols) {
    var want = {};
    cols.forEach(function (c) { want[c] = true; });
    var list = document.getElementsByTagName('TABLE'), out = [];
    for (var i = 0; i < list.length; i++) {
      var t = list[i];
      if (!(t instanceof HTMLTableElement)) { out.push(null); continue; }
      var rows = [], trs = t.rows;
      for (var r = 0; r < trs.length; r++) {
        var cells = trs[r].cells, row = [];
        for (var c = 0; c < cells.length; c++) {
          try {
            var cell = cells[c], text = props.innerText(cell);
            row.push(want[c] ? [text, str(cell.innerHTML)] : text);
          } catch (x) {
            row.push(null);
          }
        }
        rows.push(row);
      }
      out.push(rows);
    }
    return out;
  }

  // The document as HTML for a failed run's evidence, from an inert copy (the page stays as it
  // is, and the copy loads nothing: a cloned picture would ask the site for itself again):
  // no scripts, no event handlers, no form values, no checked or selected state, no text of a
  // text area, and no login token in an address or anywhere else.
  function scrubbed() {
    var copy = new DOMParser().parseFromString(document.documentElement.outerHTML, 'text/html').documentElement;
    var drop = copy.querySelectorAll('script, noscript, template');
    for (var i = 0; i < drop.length; i++) drop[i].parentNode.removeChild(drop[i]);
    var all = copy.querySelectorAll('*');
    for (var j = 0; j < all.length; j++) {
      var e = all[j], names = [];
      for (var k = 0; k < e.attributes.length; k++) names.push(e.attributes[k].name);
      names.forEach(function (n) {
        var l = n.toLowerCase();
        if (l.indexOf('on') === 0 || l === 'value' || l === 'checked' || l === 'selected' || l === 'srcdoc') {
          e.removeAttribute(n);
        } else if (/token=/i.test(e.getAttribute(n))) {
          e.setAttribute(n, e.getAttribute(n).replace(/(token=)[^&#"' ]*/gi, '$1'));
        }
      });
      if (e.tagName === 'TEXTAREA') e.textContent = '';
      if (/^javascript:/i.test(e.getAttribute('href') || '')) e.setAttribute('href', '#');
    }
    // The login token's value wherever else it stands (a meta tag, a data attribute, text).
    var html = copy.outerHTML, t = (/[?&]token=([^&#]*)/i.exec(location.href) || [])[1];
    if (t && t.length >= 3) {
      var d = t;
      try { d = decodeURIComponent(t); } catch (e) { d = t; }
      [t, d].forEach(function (v) { html = html.split(v).join(''); });
    }
    return '<!DOCTYPE html>\n' + html;
  }

  return function (req) {
    try {
      var r;
      switch (req.op) {
      case 'query': r = query(req.q); break;
      case 'click': r = click(req.h); break;
      case 'set': r = setValue(req.h, req.v); break;
      case 'select': r = select(req.h, req.v); break;
      case 'mark': r = mark(req.q); break;
      case 'frames': r = frames(req.id); break;
      case 'tables': r = tables(req.cols); break;
      case 'ready': r = document.readyState; break;
      case 'scrubbed': r = scrubbed(); break;
      default: throw new Error('unknown request ' + req.op);
      }
      return JSON.stringify({ok: true, r: r});
    } catch (x) {
      return JSON.stringify({ok: false, e: String(x && x.message ? x.message : x)});
    }
  };
})();
