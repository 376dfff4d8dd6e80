#include "app/live_input_guard.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QWheelEvent>

namespace brv {

namespace {

constexpr const char* kLiveProperty = "brvLiveSurface";

bool onLiveSurface(const QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (w->property(kLiveProperty).toBool()) return true;
        if (w->isWindow()) break;
    }
    return false;
}

// A control whose value an unfocused wheel would change. The scroll bars of
// a scroll area are the area's own: they keep the wheel.
bool wheelWrites(const QWidget* w) {
    if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)) return true;
    if (!qobject_cast<const QAbstractSlider*>(w)) return false;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(p))
            return area->horizontalScrollBar() != w && area->verticalScrollBar() != w;
    return true;
}

// Controls that take typed keys: every key without Ctrl, Alt or Meta,
// function keys and Escape aside.
bool takesTyping(const QWidget* w) {
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QKeySequenceEdit*>(w);
}

bool isTyping(const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const int k = key.key();
    return k != Qt::Key_Escape && !(k >= Qt::Key_F1 && k <= Qt::Key_F35);
}

} // namespace

TLiveInputGuard::TLiveInputGuard(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

void TLiveInputGuard::markLive(QWidget* w) { w->setProperty(kLiveProperty, true); }

bool TLiveInputGuard::keepsKey(const QWidget* focus, const QKeyEvent& key) {
    if (!focus || onLiveSurface(focus)) return false;
    // A control inside another (the line edit of a spin box or a combo).
    for (const QWidget* w = focus; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (takesTyping(w)) return isTyping(key);
    if (qobject_cast<const QAbstractButton*>(focus))
        return key.key() == Qt::Key_Space && !(key.modifiers() & ~Qt::KeypadModifier);
    return false;
}

void TLiveInputGuard::guardWheel(QWidget* root) {
    const auto widgets = root->findChildren<QWidget*>();
    for (QWidget* w : widgets)
        if (wheelWrites(w) && (w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
}

bool TLiveInputGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Accepted, the key is no shortcut; the control still sees the
        // override, as an open combo's list picks its item on it (Return).
        auto* key = static_cast<QKeyEvent*>(event);
        if (keepsKey(qobject_cast<QWidget*>(watched), *key)) key->accept();
        return false;
    }
    case QEvent::Polish:
        // Controls made later: the wheel does not give them focus.
        if (auto* w = qobject_cast<QWidget*>(watched);
            w && wheelWrites(w) && (w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
            w->setFocusPolicy(Qt::StrongFocus);
        return false;
    case QEvent::Wheel: {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !wheelWrites(w) || w->hasFocus()) return false;
        // Not for this control: the page behind it has the wheel.
        event->ignore();
        return true;
    }
    default: return false;
    }
}

} // namespace brv
