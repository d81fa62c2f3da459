#pragma once
// CoordinateSystemDialog: the choice of the points' coordinate system for a
// GIS export or import. A search box (EPSG code, name, or the Chinese short
// names) over the list of systems (Local first, the common Chinese systems,
// UTM, then every EPSG system PROJ knows); for an import, also the fields
// that hold the points' names and codes.
#include <QDialog>
#include <QStringList>
#include <string>
#include <vector>

#include "gis/coordinate_system.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ostrel {

class CoordinateSystemDialog : public QDialog {
  Q_OBJECT

 public:
  // `current`: the system selected at first ("EPSG:NNNN", or empty for
  // Local). `fields`: the file's fields for an import; empty for an export,
  // which shows no field choice.
  // `offerLocal`: false for a format that holds longitude and latitude
  // only, which Local (no system) cannot give.
  CoordinateSystemDialog(const std::string& current, const QString& purpose,
                         const QStringList& fields = {}, QWidget* parent = nullptr, bool offerLocal = true);

  // The selected system: "EPSG:NNNN", or empty for Local.
  std::string SystemCode() const;
  // The chosen fields, empty for "自动" (the usual names).
  QString NameField() const;
  QString CodeField() const;

 private:
  void Search(const QString& text);
  void SelectCode(const std::string& code);

  std::vector<gis::SystemEntry> systems_;
  QLineEdit* search_ = nullptr;
  QListWidget* list_ = nullptr;
  QComboBox* nameField_ = nullptr;
  QComboBox* codeField_ = nullptr;
  QPushButton* ok_ = nullptr;
  bool offerLocal_ = true;
};

}  // namespace ostrel
