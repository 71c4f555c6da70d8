#include "ui/framework/dialog.h"

#include "platform/win_system.h"
#include "ui/framework/owner_draw.h"

CDialog::CDialog(int templateId, win::HMODULE module) : templateId_(templateId), module_(module) {}

CDialog::~CDialog() {
  if (hwnd_ && win::user().IsWindow(hwnd_)) {
    // The window must not call an object that is gone.
    win::user().SetWindowLongPtrW(hwnd_, win::GWLP_USERDATA, 0);
  }
}

win::HMODULE CDialog::GetTemplateModule() const {
  const win::HMODULE program = win::modules().GetModuleHandleW(nullptr);
  if (module_ && module_ != program &&
      win::modules().FindResourceW(module_, win::MAKEINTRESOURCEW(static_cast<win::WORD>(templateId_)),
                                   win::RT_DIALOG)) {
    return module_;
  }
  return program;
}

const void *CDialog::LoadTemplate() const {
  win::HMODULE module = GetTemplateModule();
  win::HRSRC resource = win::modules().FindResourceW(
      module, win::MAKEINTRESOURCEW(static_cast<win::WORD>(templateId_)), win::RT_DIALOG);
  return resource ? win::modules().LockResource(win::modules().LoadResource(module, resource)) : nullptr;
}

win::INT_PTR CDialog::DoModal(win::HWND owner) {
  const void *dialogTemplate = LoadTemplate();
  if (!dialogTemplate) {
    return -1;
  }
  win::INT_PTR result = win::user().DialogBoxIndirectParamW(
      GetTemplateModule(), dialogTemplate, owner, &CDialog::DialogProc, reinterpret_cast<win::LPARAM>(this));
  hwnd_ = nullptr;
  bound_.clear();
  return result;
}

bool CDialog::Create(win::HWND parent) {
  const void *dialogTemplate = LoadTemplate();
  return dialogTemplate && win::user().CreateDialogIndirectParamW(
                               GetTemplateModule(), dialogTemplate, parent, &CDialog::DialogProc,
                               reinterpret_cast<win::LPARAM>(this)) != nullptr;
}

void CDialog::DestroyWindow() {
  if (hwnd_) {
    win::user().DestroyWindow(hwnd_);
  }
}

void CDialog::EndDialog(win::INT_PTR result) {
  win::user().EndDialog(hwnd_, result);
}

CDialog *CDialog::FromHandle(win::HWND window) {
  return window ? reinterpret_cast<CDialog *>(win::user().GetWindowLongPtrW(window, win::GWLP_USERDATA))
                : nullptr;
}

void CDialog::BindControl(int id, CWnd &control) {
  control.Attach(GetDlgItem(id));
  bound_[id] = &control;
}

void CDialog::AttachDialog(win::HWND window) {
  hwnd_ = window;
  win::user().SetWindowLongPtrW(window, win::GWLP_USERDATA, reinterpret_cast<win::LONG_PTR>(this));
}

bool CDialog::OnCommand(int id, win::WORD code, win::HWND) {
  if (code == win::BN_CLICKED && id == 1) {
    OnOK();
    return true;
  }
  if (code == win::BN_CLICKED && id == 2) {
    OnCancel();
    return true;
  }
  return false;
}

bool CDialog::OnNotify(int, const win::NMHDR &, win::LRESULT &) {
  return false;
}

bool CDialog::OnMessage(win::UINT, win::WPARAM, win::LPARAM, win::LRESULT &) {
  return false;
}

bool CDialog::Dispatch(win::UINT message, win::WPARAM wParam, win::LPARAM lParam, win::LRESULT &result) {
  switch (message) {
    case win::WM_COMMAND:
      return OnCommand(win::LOWORD(wParam), win::HIWORD(wParam), reinterpret_cast<win::HWND>(lParam));
    case win::WM_NOTIFY: {
      const auto *header = reinterpret_cast<const win::NMHDR *>(lParam);
      return header && OnNotify(static_cast<int>(header->idFrom), *header, result);
    }
    case win::WM_DRAWITEM:
    case win::WM_MEASUREITEM: {
      // Handed to the bound control that draws itself.
      auto at = bound_.find(static_cast<int>(wParam));
      auto *drawn = at == bound_.end() ? nullptr : dynamic_cast<COwnerDraw *>(at->second);
      if (!drawn) {
        break;
      }
      if (message == win::WM_DRAWITEM) {
        drawn->DrawItem(*reinterpret_cast<const win::DRAWITEMSTRUCT *>(lParam));
      } else {
        drawn->MeasureItem(*reinterpret_cast<win::MEASUREITEMSTRUCT *>(lParam));
      }
      result = win::TRUE;
      return true;
    }
    default:
      break;
  }
  return OnMessage(message, wParam, lParam, result);
}

win::INT_PTR CORVANE_CALLBACK CDialog::DialogProc(win::HWND window, win::UINT message, win::WPARAM wParam,
                                                  win::LPARAM lParam) {
  CDialog *self = nullptr;
  if (message == win::WM_INITDIALOG) {
    self = reinterpret_cast<CDialog *>(lParam);
    if (self) {
      self->AttachDialog(window);
    }
  } else {
    self = FromHandle(window);
  }
  return Route(self, window, message, wParam, lParam);
}

win::INT_PTR CDialog::Route(CDialog *self, win::HWND window, win::UINT message, win::WPARAM wParam,
                            win::LPARAM lParam) {
  if (!self) {
    return win::FALSE;
  }
  if (message == win::WM_INITDIALOG) {
    return self->OnInitDialog();
  }
  if (message == win::WM_DESTROY) {
    self->OnDestroy();
    // The controls' windows go with the dialog.
    for (auto &[id, control] : self->bound_) {
      control->Detach();
    }
    self->bound_.clear();
    win::user().SetWindowLongPtrW(window, win::GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    return win::FALSE;
  }
  win::LRESULT result = 0;
  if (!self->Dispatch(message, wParam, lParam, result)) {
    return win::FALSE;
  }
  win::user().SetWindowLongPtrW(window, win::DWLP_MSGRESULT, result);
  return win::TRUE;
}
