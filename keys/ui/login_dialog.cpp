#include "keys/ui/login_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/dialog_support.h"
#include "widgets/secret_field.h"

namespace tessaro::ui {

LoginDialog::LoginDialog(QWidget* owner, int dialogId, int helpTopic, const QString& caption)
    : TessaroDialog(owner, helpTopic) {
  setObjectName(QStringLiteral("dlg%1").arg(dialogId));
  setWindowTitle(caption);
  fields_ = new QFormLayout;
  fields_->setLabelAlignment(Qt::AlignLeft);
  cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
  cancel_->setObjectName(ControlName(2998));
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(ControlName(2999));
  ok_->setDefault(true);
  for (QPushButton* b : {cancel_, ok_}) b->setMinimumWidth(DialogUnits(this, 50, 0).width());
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok_, &QPushButton::clicked, this, [this] { OnOk(); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel_);
  buttons->addWidget(ok_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields_);
  layout->addSpacing(DialogUnits(this, 0, 4).height());
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

LoginDialog::~LoginDialog() {
  for (QLineEdit* field : findChildren<QLineEdit*>()) ClearSecretField(field);
}

QLineEdit* LoginDialog::AddPasswordField(const QString& label, int controlId) {
  auto* field = new QLineEdit(this);
  field->setObjectName(ControlName(controlId));
  field->setEchoMode(QLineEdit::Password);
  field->setMinimumWidth(DialogUnits(this, 110, 0).width());
  fields_->addRow(label, field);
  return field;
}

void LoginDialog::Conclude(int accepted, SecretBuffer secret, QLineEdit* retry) {
  if (accepted) {
    accepted_ = std::move(secret);
    accept();
    return;
  }
  retry->selectAll();
  retry->setFocus();
}

void LoginDialog::FillContextMenu(QMenu* menu) {
  menu->addAction(QStringLiteral("&Cancel"), this, &QDialog::reject);
  menu->addAction(QStringLiteral("OK"), this, [this] { OnOk(); });
}

}  // namespace tessaro::ui
