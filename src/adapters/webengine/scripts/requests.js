// The reading view's count of the page's own requests, installed in the page's world when each
// of its documents (frames included) is created, before the site's scripts run: a request
// of the site (XMLHttpRequest and fetch) is seen only from there. It counts the requests
// started and not yet ended (a fetch until the last byte of its answer), and every start and
// end. window.__etbRequests() gives, over this
// document and every frame inside it that can be read, {n: requests in flight, s: a stamp that
// changes with every start, every end and every new document}. Nothing of the site's own
// behaviour changes: its calls go through as they were made.
(function () {
  if (window.__etbRequests) return;
  var inFlight = 0, changes = 0;
  // The document's own moment of creation, so that a new document never repeats a stamp.
  var origin = String(performance.timeOrigin || Date.now()) + '.' + String(Math.random()).slice(2, 10);

  function started() { inFlight++; changes++; }
  function ended() { if (inFlight > 0) inFlight--; changes++; }

  var proto = window.XMLHttpRequest && window.XMLHttpRequest.prototype;
  if (proto && proto.send) {
    var send = proto.send;
    proto.send = function () {
      var request = this, open = true;
      function end() {
        if (!open) return;
        open = false;
        ended();
      }
      started();
      // Every end of a request (answered, failed, aborted, timed out) ends with "loadend".
      request.addEventListener('loadend', end);
      try {
        var r = send.apply(request, arguments);
        // A synchronous request has ended when send returns.
        if (request.readyState === 4) end();
        return r;
      } catch (x) {
        end();
        throw x;
      }
    };
  }

  if (typeof window.fetch === 'function') {
    var fetchFn = window.fetch;
    window.fetch = function () {
      started();
      var answered;
      try {
        answered = fetchFn.apply(this, arguments);
      } catch (x) {
        ended();
        throw x;
      }
      var once = false;
      var end = function () { if (!once) { once = true; ended(); } };
      // The answer's promise comes with its head: the request ends with the last byte of its
      // body, read here from a copy (the site's own reading of it is left untouched).
      Promise.resolve(answered).then(function (response) {
        var copy = null;
        try {
          copy = response && response.body ? response.clone() : null;
        } catch (x) {
          copy = null;
        }
        if (copy) copy.arrayBuffer().then(end, end);
        else end();
      }, end);
      return answered;
    };
  }

  function own() { return {n: inFlight, s: origin + ':' + changes}; }

  // This document's count with those of the frames inside it; a frame of another origin (or
  // one whose document has no count yet) adds its own mark so that its change still shows.
  function all() {
    var mine = own(), n = mine.n, s = [mine.s];
    for (var i = 0; i < window.frames.length; i++) {
      try {
        var f = window.frames[i].__etbRequests;
        if (typeof f === 'function') {
          var c = f();
          n += c.n;
          s.push(c.s);
        } else {
          s.push('-');
        }
      } catch (x) {
        s.push('x');
      }
    }
    return {n: n, s: s.join('|')};
  }

  Object.defineProperty(window, '__etbRequests', {value: all, enumerable: false, configurable: false, writable: false});
})();
