// The blue of the formulas (r = a exp(kθ), k = 1 / tan φ, r = aθ) and of
// a and φ, against the window's colour.
#pragma once

class QColor;

// Contrast ratio of two colours as WCAG 2 defines it, (L1 + 0.05) /
// (L2 + 0.05) with L the relative luminance, from 1 (the same) to 21.
double contrastRatio(const QColor& a, const QColor& b);

// The least contrast a formula keeps against the window: WCAG's AA for
// text, 4.5 : 1.
inline constexpr double kFormulaContrast = 4.5;

// Pure blue ($0000FF) where it keeps kFormulaContrast against `window`, as
// on the usual light window colour. Else the blue nearest to it that does:
// mixed with white on a dark window (Adwaita's dark theme), with black on
// a mid grey one.
QColor formulaBlue(const QColor& window);
