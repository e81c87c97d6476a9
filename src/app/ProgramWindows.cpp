#include "app/ProgramWindows.h"

#include "app/TForm1.h"
#include "schemeview/TForm3.h"

namespace tidora {

ProgramWindows::ProgramWindows(ProgramState& state, std::function<void(const QString&)> errorBox)
    : m_form1(std::make_unique<TForm1>(TForm1::Context{state.platform, state.settings,
                                                       state.options, state.protection,
                                                       state.scheme, std::move(errorBox)})),
      m_form3(std::make_unique<TForm3>(TForm3::Context{
          state.platform, state.settings, state.options, state.protection, state.scheme})) {
    m_form3->hide();
    QObject::connect(m_form1.get(), &TForm1::schemeOpened, m_form3.get(), &TForm3::showScheme);
    QObject::connect(m_form1.get(), &TForm1::closing, m_form3.get(), &TForm3::terminateWalk);
    QObject::connect(m_form3.get(), &TForm3::backToMainWindow, m_form1.get(),
                     &TForm1::ReturnFromSchemeWindow);
    QObject::connect(m_form3.get(), &TForm3::closed, m_form1.get(), &QWidget::close);
    QObject::connect(m_form3.get(), &TForm3::walkProgress, m_form1.get(),
                     &TForm1::ShowWalkProgress);
    // The program ends with the main window; the scheme window goes out of sight with it.
    QObject::connect(m_form1.get(), &TForm1::closed, m_form3.get(), &QWidget::hide);
    m_form3->FormCreate();
}

ProgramWindows::~ProgramWindows() {
    // The scheme window refers to the main window's signals; it goes first.
    m_form3.reset();
    m_form1.reset();
}

}  // namespace tidora
