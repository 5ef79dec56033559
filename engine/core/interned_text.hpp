// A short text kept once for the whole process and shared by every holder: an object's tag is one
// of a handful of words, and a horde has tens of thousands of objects that carry one.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class InternedText {
public:
    InternedText() : InternedText(std::string_view{}) {}
    InternedText(std::string_view text) : text_(&intern(text)) {}
    InternedText(const char* text) : InternedText(std::string_view(text)) {}
    InternedText(const std::string& text) : InternedText(std::string_view(text)) {}

    InternedText& operator=(std::string_view text) {
        text_ = &intern(text);
        return *this;
    }
    InternedText& operator=(const char* text) { return *this = std::string_view(text); }
    InternedText& operator=(const std::string& text) { return *this = std::string_view(text); }

    const std::string& str() const { return *text_; }
    operator const std::string&() const { return *text_; }
    const char* c_str() const { return text_->c_str(); }
    size_t size() const { return text_->size(); }
    bool empty() const { return text_->empty(); }
    size_t find(std::string_view part, size_t from = 0) const { return text_->find(part, from); }

    // Equal texts share one copy, so comparing two is comparing where they point.
    bool operator==(const InternedText& other) const { return text_ == other.text_; }
    friend bool operator==(const InternedText& a, std::string_view b) { return *a.text_ == b; }
    friend bool operator==(const InternedText& a, const char* b) { return *a.text_ == b; }
    friend bool operator==(const InternedText& a, const std::string& b) { return *a.text_ == b; }

private:
    // The one copy of `text`; copies live until the process ends, so a holder never dangles, also
    // in objects torn down among the exit-time statics.
    static const std::string& intern(std::string_view text);
    const std::string* text_;
};

}  // namespace engine
