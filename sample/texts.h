// The magazine's configuration and articles, from the form in which they are written (UTF-8, LF)
// to the form that the reader takes (Latin-1, CR LF).
#pragma once

#include "sample/authoring/encode.h"

// Every file of `folder`, in the order of their names. To the page engine a line break is a
// blank, so an article's line that ends in ">" joins the next without one; so does a line that
// ends in a backslash, which is dropped. Throws at a character that Latin-1 lacks.
std::vector<Member> Texts(const std::filesystem::path& folder);
