#pragma once
// The one instance of a screen, reached by name from every handler. Touching
// the screen through the slot loads it first, as the forms runtime does.
#include "forms/Form.h"

#include <utility>

namespace forms {

class FormSlotBase {
public:
    virtual ~FormSlotBase() = default;
    // Asks Form_QueryUnload with the reason; unloads unless it cancels.
    virtual bool unload(int mode = FromCode) = 0;
};

template <class T>
class FormSlot final : public FormSlotBase {
public:
    FormSlot() = default;
    FormSlot(const FormSlot&) = delete;
    FormSlot& operator=(const FormSlot&) = delete;
    // Screens live until the process ends; they are never deleted after the
    // application object is gone.
    ~FormSlot() override = default;

    bool isLoaded() const { return form_ != nullptr; }
    T* loadedForm() const { return form_; }

    // Creates the window and its controls, then runs Form_Load; nothing when loaded.
    void load()
    {
        if (form_)
            return;
        form_ = new T();
        form_->setOwner(this);
        form_->Form_Load();
    }
    T& get()
    {
        load();
        return *form_;
    }
    T* operator->() { return &get(); }
    T& operator*() { return get(); }

    void show() { get().Show(); }
    void hide()
    {
        if (form_)
            form_->Hide();
    }

    bool unload(int mode = FromCode) override
    {
        if (!form_)
            return true;
        bool cancel = false;
        form_->Form_QueryUnload(cancel, mode);
        if (cancel)
            return false;
        T* leaving = std::exchange(form_, nullptr);
        leaving->setOwner(nullptr);
        leaving->tearDown();
        leaving->hide();
        leaving->deleteLater();
        return true;
    }

    // Destroys the screen without asking it (end of a test or of the process).
    void destroyNow() { delete std::exchange(form_, nullptr); }

private:
    T* form_ = nullptr;
};

} // namespace forms
