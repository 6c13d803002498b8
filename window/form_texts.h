// The window's own words: captions, labels, the groups' items and the names
// and help lines that assistive tools read. Plain UTF-8 without Qt, so that
// the web page takes the very same texts from the core's WebAssembly module.
#pragma once

namespace form_texts {

inline constexpr char kTitle[] = "Drawing a volutra";

// Labels.
inline constexpr char kPhiNote[] = "deg (0 deg = radial, 90 deg = circular)";
inline constexpr char kFileName[] = "file name";
inline constexpr char kCanvasWidth[] = "canvas width";
inline constexpr char kCanvasHeight[] = "canvas height";
inline constexpr char kPixel[] = "pixel";
inline constexpr char kDotSize[] = "dot size";
inline constexpr char kDotDensity[] = "dot density";
inline constexpr char kDefaultTheta[] = "default theta";
inline constexpr char kDontEnter[] = "<Don't enter 0 or 90>";
inline constexpr char kSlash[] = "/";

// The formulas, in pieces as the window sets them: θ stands in the gap of
// "exp(k     )", φ after "tan " and θ after the last "a ".
inline constexpr char kBernoulliFormula[] = "r = a exp(k     )";
inline constexpr char kPitchFormula[] = "k = 1 / tan ";
inline constexpr char kArchimedesFormula[] = "r = a ";
inline constexpr char kScaleA[] = "a";
inline constexpr char kPhi[] = "φ";
inline constexpr char kTheta[] = "θ";

// Buttons and groups.
inline constexpr char kDrawSpiral[] = "draw spiral";
inline constexpr char kSaveImage[] = "save image";
inline constexpr char kSpiralGroup[] = "Type of spiral";
inline constexpr char kBernoulli[] = "Bernoulli's";
inline constexpr char kArchimedes[] = "Archimedes's";
inline constexpr char kModeGroup[] = "draw mode";
inline constexpr char kFull[] = "full";
inline constexpr char kCut[] = "cut";

// The picture's menu.
inline constexpr char kCopyPicture[] = "Copy picture";
inline constexpr char kSavePictureAs[] = "Save picture as…";

// Names for assistive tools, where a label says less than the entry takes.
inline constexpr char kPhiName[] = "φ (degrees)";
inline constexpr char kNumeratorName[] = "a numerator";
inline constexpr char kDenominatorName[] = "a denominator";
inline constexpr char kPictureName[] = "spiral picture";

// What each entry takes, in one line; the numeric ones end in kInteger.
inline constexpr char kInteger[] = "an integer; hexadecimal after $, x or 0x";
inline constexpr char kPhiHelp[] = "Pitch of Bernoulli's spiral in degrees (0 or 90 is not a pitch)";
inline constexpr char kFileNameHelp[] = "Where \"save image\" writes the picture as BMP, the name exactly as typed";
inline constexpr char kWidthHelp[] = "Width of the area cleared and drawn in, in pixels";
inline constexpr char kHeightHelp[] = "Height of the area cleared and drawn in, in pixels";
inline constexpr char kNumeratorHelp[] = "Numerator of the scale a, in pixels";
inline constexpr char kDenominatorHelp[] = "Denominator of the scale a";
inline constexpr char kDotSizeHelp[] = "Width of each dot in pixels";
inline constexpr char kDensityHelp[] = "Dots per degree of turn";
inline constexpr char kThetaHelp[] = "Start angle in degrees, counter-clockwise";

}  // namespace form_texts
