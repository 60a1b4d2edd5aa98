// The files the page carries inside it, compiled into the program from tools/view/ (the page's
// script and style) and tools/view/vendor/uplot/ (the charting library, its style and licence).
#pragma once

namespace qmview::assets {

extern const char* const kUplotJs;
extern const char* const kUplotCss;
extern const char* const kUplotLicence;
extern const char* const kUplotVersion;
extern const char* const kPageJs;
extern const char* const kPageCss;

}  // namespace qmview::assets
