// The window's own words: captions, labels, the groups' items and the names
// and help lines that assistive tools read. Plain UTF-8 without Qt, so that
// the web page takes the very same texts from the core's WebAssembly module.
// The eight entries' labels, names and help lines are in spiral/entries.h.
#pragma once

namespace form_texts {

inline constexpr char kTitle[] = "Drawing a volutra";

// Labels.
inline constexpr char kPhiNote[] = "deg (0 deg = radial, 90 deg = circular)";
inline constexpr char kFileName[] = "file name";
inline constexpr char kPixel[] = "pixel";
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

// The picture's name for assistive tools.
inline constexpr char kPictureName[] = "spiral picture";

// Every numeric entry's help line ends in kInteger; the file name's entry,
// no entry of the drawing, has its help here.
inline constexpr char kInteger[] = "an integer; hexadecimal after $, x or 0x";
inline constexpr char kFileNameHelp[] = "Where \"save image\" writes the picture as BMP, the name exactly as typed";

}  // namespace form_texts
