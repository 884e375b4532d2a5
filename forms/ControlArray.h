#pragma once
// Controls of one kind that share a handler, reached by index: Check1(3).
#include <QtGlobal>
#include <vector>

namespace forms {

template <class T>
class ControlArray {
public:
    void add(T* control) { items_.push_back(control); }
    bool contains(int index) const { return index >= 0 && index < int(items_.size()); }
    int count() const { return int(items_.size()); }
    T& operator()(int index) const
    {
        Q_ASSERT(contains(index));
        return *items_[size_t(index)];
    }

private:
    std::vector<T*> items_;
};

} // namespace forms
