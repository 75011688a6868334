// What the stand-in PC's web face asks of the page (pc/frontends/web.h);
// the page's side is Module.kelvorPage (web/page.js).
mergeInto(LibraryManager.library, {
  web_page_show: function (rgba, width, height, modeName) {
    Module.kelvorPage.show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, UTF8ToString(modeName));
  },
  web_page_take_keys: function (keys, most) {
    var queue = Module.kelvorPage.keys;
    var count = Math.min(most, queue.length);
    for (var i = 0; i < count; i++) HEAP32[(keys >> 2) + i] = queue.shift();
    return count;
  },
  web_page_notice: function (text) {
    Module.kelvorPage.notice(UTF8ToString(text));
  },
  web_page_fm_write: function (timeMs, reg, value) {
    Module.kelvorPage.fmWrite(timeMs, reg, value);
  },
  web_page_fm_flush: function () {
    Module.kelvorPage.fmFlush();
  },
  web_page_fm_volume: function (percent, muted) {
    Module.kelvorPage.fmVolume(percent, muted !== 0);
  },
});
