#pragma once
// CDialog: a dialog of a dialog template in the program's resources (or the language
// library in use), modal or modeless, whose window procedure calls its virtual handlers.
// Controls are bound by id (BindControl) when the window exists; owner-drawn controls
// get their WM_DRAWITEM and WM_MEASUREITEM through the dialog.

#include <map>

#include "ui/framework/wnd.h"

class CDialog : public CWnd {
 public:
  // templateId: the dialog resource; module: where it is (null: the program; a module
  // without that dialog, such as a language library of strings only, leaves the program's).
  explicit CDialog(int templateId, win::HMODULE module = nullptr);
  ~CDialog() override;

  int GetTemplateId() const { return templateId_; }
  void SetTemplateModule(win::HMODULE module) { module_ = module; }
  win::HMODULE GetTemplateModule() const;

  // Modal: the result given to EndDialog (IDOK, IDCANCEL or another), -1 when the
  // dialog could not be made. owner may be null.
  win::INT_PTR DoModal(win::HWND owner = nullptr);
  // Modeless, as a child or popup of parent; false when the dialog could not be made.
  bool Create(win::HWND parent);
  void DestroyWindow();
  void EndDialog(win::INT_PTR result);

  // The object behind a dialog window of this library, or null.
  static CDialog *FromHandle(win::HWND window);

 protected:
  // Binds a control of the dialog to an object (called from OnInitDialog or later); the
  // binding ends with the window.
  void BindControl(int id, CWnd &control);

  // win::TRUE lets the system set the focus.
  virtual win::BOOL OnInitDialog() { return win::TRUE; }
  virtual void OnOK() { EndDialog(1); }
  virtual void OnCancel() { EndDialog(2); }
  // A command of a control or menu: true when handled.
  virtual bool OnCommand(int id, win::WORD code, win::HWND control);
  // A notification of a control: true when handled, with the answer in result.
  virtual bool OnNotify(int id, const win::NMHDR &header, win::LRESULT &result);
  // Any other message: true when handled, with the answer in result.
  virtual bool OnMessage(win::UINT message, win::WPARAM wParam, win::LPARAM lParam, win::LRESULT &result);
  virtual void OnDestroy() {}

  // The procedure of every dialog and page of this library.
  static win::INT_PTR CORVANE_CALLBACK DialogProc(win::HWND window, win::UINT message, win::WPARAM wParam,
                                                  win::LPARAM lParam);
  // Runs a message of the dialog self (null before WM_INITDIALOG).
  static win::INT_PTR Route(CDialog *self, win::HWND window, win::UINT message, win::WPARAM wParam,
                            win::LPARAM lParam);
  // Links the object to its window at WM_INITDIALOG.
  void AttachDialog(win::HWND window);
  // A message for this dialog; true when handled (result in DWLP_MSGRESULT).
  virtual bool Dispatch(win::UINT message, win::WPARAM wParam, win::LPARAM lParam, win::LRESULT &result);
  const void *LoadTemplate() const;

 private:
  int templateId_;
  win::HMODULE module_;
  std::map<int, CWnd *> bound_;
};
