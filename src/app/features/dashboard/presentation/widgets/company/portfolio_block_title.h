#pragma once

// The title of a block of the worker's portfolio ("ABOUT", "WORK PHOTOS", "ATTACHED FILES (2)"):
// the text upper-cased, small, heaviest and spaced out, in the secondary colour.

class QString;

namespace talvine {

class AppText;

AppText* portfolioBlockTitle(const QString& title);

}  // namespace talvine
