// The dot list of --dots: a CSV header "n,x,y", then one row per dot drawn,
// in drawing order (a run of dots with one centre repeats the centre on
// each of its rows). It streams: a drawing may have billions of dots.
#pragma once

#include <memory>
#include <string>

#include "output.h"
#include "spiral/draw/renderer.h"

class DotList : public spiral::DotListener {
public:
    // "-" is standard output. Any other name is written as the picture is:
    // through a temporary file that replaces it only at finish(), so a file
    // of that name is untouched until then. Raises EFCreateError.
    explicit DotList(const std::string& name);

    void dots(std::int32_t firstN, std::int64_t count, spiral::Point c) override;

    // After a drawing that ended as it should: every row, the header
    // alone where there was no dot, is on disk but replaces nothing until
    // commit(). Raises EWriteError.
    void finish();
    void checkReady() { out_.checkReady(); }
    void commit() { out_.commit(); }

    // After a drawing that failed: the rows written so far become the list
    // at once; a list without a dot (an error before the first) is not
    // written at all. Raises EWriteError or EFCreateError.
    void keepDotsDrawn();

private:
    void append(const char* text, std::size_t size);
    void flush();

    // When standard output's reader goes away (`| head`), the list ends
    // there, quietly, as a filter's output does; the picture is still saved.
    Output out_;
    std::string buffer_;
    bool anyDot_ = false;
    bool failed_ = false;
};
