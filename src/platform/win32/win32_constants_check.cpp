// The platform-free code names Win32's, GDI's and Direct3D's numbers itself;
// here the Windows build holds them against the system headers.
#include "platform/canvas.h"
#include "platform/graphics_device.h"
#include "platform/messages.h"
#include "platform/screen_vertex.h"
#include "platform/win32/win32_api.h"

static_assert(msg::kCreate == WM_CREATE && msg::kDestroy == WM_DESTROY && msg::kClose == WM_CLOSE);
static_assert(msg::kSize == WM_SIZE);
static_assert(msg::kQuit == WM_QUIT && msg::kPaint == WM_PAINT && msg::kSetText == WM_SETTEXT &&
              msg::kEraseBkgnd == WM_ERASEBKGND);
static_assert(msg::kShowWindow == WM_SHOWWINDOW && msg::kActivateApp == WM_ACTIVATEAPP);
static_assert(msg::kSetCursor == WM_SETCURSOR && msg::kPower == WM_POWER && msg::kHelp == WM_HELP);
static_assert(msg::kContextMenu == WM_CONTEXTMENU && msg::kKeyDown == WM_KEYDOWN && msg::kKeyUp == WM_KEYUP);
static_assert(msg::kSysKeyDown == WM_SYSKEYDOWN && msg::kInitDialog == WM_INITDIALOG);
static_assert(msg::kCommand == WM_COMMAND && msg::kSysCommand == WM_SYSCOMMAND && msg::kTimer == WM_TIMER);
static_assert(msg::kMouseMove == WM_MOUSEMOVE && msg::kLButtonDown == WM_LBUTTONDOWN);
static_assert(msg::kLButtonUp == WM_LBUTTONUP && msg::kLButtonDblClk == WM_LBUTTONDBLCLK);
static_assert(msg::kRButtonDown == WM_RBUTTONDOWN && msg::kMButtonDown == WM_MBUTTONDOWN);
static_assert(msg::kPowerBroadcast == WM_POWERBROADCAST && msg::kApp == WM_APP);
static_assert(msg::kScNextWindow == SC_NEXTWINDOW && msg::kScPrevWindow == SC_PREVWINDOW);
static_assert(msg::kScScreenSave == SC_SCREENSAVE && msg::kPwrCriticalResume == PWR_CRITICALRESUME);
static_assert(msg::kIdOk == IDOK && msg::kIdCancel == IDCANCEL);
static_assert(msg::kPmRemove == PM_REMOVE && msg::kPmNoYield == PM_NOYIELD && msg::kMbOk == MB_OK);
static_assert(msg::kCsVRedraw == CS_VREDRAW && msg::kCsHRedraw == CS_HREDRAW);
static_assert(msg::kCsDblClks == CS_DBLCLKS && msg::kCsOwnDc == CS_OWNDC);
static_assert(msg::kWsPopup == WS_POPUP && msg::kWsChild == WS_CHILD && msg::kWsVisible == WS_VISIBLE);
static_assert(msg::kWsClipSiblings == WS_CLIPSIBLINGS && msg::kWsClipChildren == WS_CLIPCHILDREN);
static_assert(msg::kWsExTopmost == WS_EX_TOPMOST && msg::kVerPlatformWin32Windows == VER_PLATFORM_WIN32_WINDOWS);
static_assert(msg::kVerPlatformWin32Nt == VER_PLATFORM_WIN32_NT && msg::kErrorFileNotFound == ERROR_FILE_NOT_FOUND);

static_assert(kPenSolid == PS_SOLID && kBackgroundTransparent == TRANSPARENT && kWeightBold == FW_BOLD);
static_assert(kDefaultCharset == DEFAULT_CHARSET && kShiftJisCharset == SHIFTJIS_CHARSET);
static_assert(kOutDefaultPrecis == OUT_DEFAULT_PRECIS && kOutRasterPrecis == OUT_RASTER_PRECIS);
static_assert(kClipDefaultPrecis == CLIP_DEFAULT_PRECIS && kDefaultQuality == DEFAULT_QUALITY);
static_assert(kProofQuality == PROOF_QUALITY && kFixedPitch == FIXED_PITCH && kVariablePitch == VARIABLE_PITCH);
// Pitch and family share one byte, pitch in the low bits and family in the high four: FIXED_PITCH
// | FF_MODERN is 0x01 | 0x30 = 0x31.
static_assert(kFamilyModern == FF_MODERN && kFamilyDecorative == FF_DECORATIVE);
// Three different values, so that swapped channels would show: red is the lowest byte, giving
// 0x00030201.
static_assert(Rgb(1, 2, 3) == RGB(1, 2, 3));

// Win32GraphicsDevice casts these enumerators straight to Direct3D's types, so a wrong number
// would silently set another state.
static_assert(static_cast<std::uint32_t>(RenderState::SrcBlend) == D3DRENDERSTATE_SRCBLEND);
static_assert(static_cast<std::uint32_t>(RenderState::DestBlend) == D3DRENDERSTATE_DESTBLEND);
static_assert(static_cast<std::uint32_t>(RenderState::DitherEnable) == D3DRENDERSTATE_DITHERENABLE);
static_assert(static_cast<std::uint32_t>(RenderState::AlphaBlendEnable) == D3DRENDERSTATE_ALPHABLENDENABLE);
// The texture stage states are cast in the same way and are numbered separately from the render
// states.
static_assert(static_cast<std::uint32_t>(TextureStageState::AlphaOp) == D3DTSS_ALPHAOP);
static_assert(static_cast<std::uint32_t>(TextureStageState::AlphaArg1) == D3DTSS_ALPHAARG1);
static_assert(static_cast<std::uint32_t>(TextureStageState::AlphaArg2) == D3DTSS_ALPHAARG2);
static_assert(static_cast<std::uint32_t>(TextureStageState::MagFilter) == D3DTSS_MAGFILTER);
static_assert(static_cast<std::uint32_t>(TextureStageState::MinFilter) == D3DTSS_MINFILTER);
static_assert(d3d::kTrue == TRUE && d3d::kBlendOne == D3DBLEND_ONE && d3d::kBlendSrcAlpha == D3DBLEND_SRCALPHA);
static_assert(d3d::kBlendInvSrcAlpha == D3DBLEND_INVSRCALPHA && d3d::kOpModulate == D3DTOP_MODULATE);
static_assert(d3d::kArgDiffuse == D3DTA_DIFFUSE && d3d::kArgTexture == D3DTA_TEXTURE);
static_assert(d3d::kBlendZero == D3DBLEND_ZERO && d3d::kArgCurrent == D3DTA_CURRENT);
static_assert(d3d::kOpSelectArg1 == D3DTOP_SELECTARG1 && d3d::kOpSelectArg2 == D3DTOP_SELECTARG2);
// Direct3D 7 has one enumeration for magnification and another for minification, so each pair is
// checked against its own.
static_assert(d3d::kMagPoint == D3DTFG_POINT && d3d::kMagLinear == D3DTFG_LINEAR);
static_assert(d3d::kMinPoint == D3DTFN_POINT && d3d::kMinLinear == D3DTFN_LINEAR);
// Also cast unchanged when drawing. A list takes three vertices for each triangle; in a strip
// every vertex after the second adds one, so six vertices make two triangles or four.
static_assert(static_cast<std::uint32_t>(PrimitiveType::TriangleList) == D3DPT_TRIANGLELIST);
static_assert(static_cast<std::uint32_t>(PrimitiveType::TriangleStrip) == D3DPT_TRIANGLESTRIP);
// The flags describe a vertex's bytes in a fixed order: position with rhw (16), diffuse (4),
// specular (4) and one pair of texture coordinates (8), 32 in all. A change to the vertex's fields
// needs matching flags. XYZRHW marks positions as already in screen space, so Direct3D does not
// transform them.
static_assert(kScreenVertexFormat == (D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1));
