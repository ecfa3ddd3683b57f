// Text in the in-memory GDI: logical fonts, drawing strings, measuring them.
//
// A font handle describes the font a program asked for (LOGFONTA); the text
// module picks the DejaVu face that stands in for it (win32/font_families.h)
// at the pixel size asked. Strings are bytes of the Western code page.
// Glyphs are anti-aliased onto 16-, 24- and 32-bit targets; on indexed and
// monochrome targets a pixel takes the text colour where the glyph covers at
// least half of it, as on every target for a font of NONANTIALIASED_QUALITY.
// Rotated text (escapement) and stretched widths (lfWidth) are not drawn:
// such fonts draw upright at their natural width.
#pragma once

#include <win32/types.h>

// ---- Logical fonts -------------------------------------------------------------
#define LF_FACESIZE 32

struct LOGFONTA {
  LONG lfHeight;  // < 0: character height in pixels; > 0: cell height; 0: default
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;  // FW_*; 0 means normal
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
};
using LPLOGFONTA = LOGFONTA*;

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_DEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define OEM_CHARSET 255

#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_PRECIS 4
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

// A font object for the description; null for a null pointer. Delete it with
// DeleteObject; GetObjectA gives the description back.
HFONT CreateFontIndirectA(const LOGFONTA* font);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);

// ---- Metrics -------------------------------------------------------------------
struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
using LPTEXTMETRICA = TEXTMETRICA*;

// tmPitchAndFamily bits. Note the historical inversion: TMPF_FIXED_PITCH set
// means the font is *variable* pitch.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TMPF_DEVICE 0x08

// Metrics of the DC's font.
BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA metrics);
// The face name of the DC's font (the DejaVu family that draws it); returns
// the characters copied, without the terminating zero.
int GetTextFaceA(HDC hdc, int count, LPSTR faceName);

// Width (sum of the advances) and height (the cell height) of the first
// `count` characters.
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, LPSIZE size);
BOOL GetTextExtentPointA(HDC hdc, LPCSTR text, int count, LPSIZE size);

// ---- Drawing -------------------------------------------------------------------
// Draws `count` characters at the reference point (x, y), placed by the DC's
// text alignment (gdi_dc.h: TA_*). With TA_UPDATECP the current position is
// the reference point and moves past the text. An OPAQUE background mode
// fills the text cell with the background colour first.
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count);

#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800

// Draws text formatted in a rectangle: lines split at line breaks (or one
// line with DT_SINGLELINE, where DT_VCENTER and DT_BOTTOM place it
// vertically), each aligned by DT_LEFT / DT_CENTER / DT_RIGHT, clipped to
// the rectangle unless DT_NOCLIP. '&' marks the next character as a mnemonic
// (underlined; "&&" is one '&') unless DT_NOPREFIX. DT_CALCRECT draws nothing
// and sets the rectangle's right and bottom to fit the text. Returns the
// height of the text, 0 on failure. A negative count means a zero-terminated
// string.
int DrawTextA(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format);

namespace win32 {

// Puts the stock fonts (SYSTEM_FONT, DEFAULT_GUI_FONT, ...) into GDI's stock
// slots. GDI's stock set calls it when it is first built; safe to call again.
void InstallStockFonts();

}  // namespace win32
