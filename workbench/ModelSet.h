// A model set: the files one build of NAME leaves, written whole by one writer and read whole
// by one reader. A model of two classes is NAME.PAT, NAME.DES, NAME.GRD and NAME.MOD, and
// NAME.TBL when its table was read by a layout; a model per class is each class's model
// (NAME-CLASS, each with its NAME-CLASS.TBL) and the index NAME.CLS that names them.
//
// The four files of a model are written as they always were; the set's identity is kept in
// what is this program's own: every NAME.TBL and NAME.CLS carries the set's build identity
// ("build", a digest of its models, so that a build that gives the very same set writes the
// very same files), and every NAME.TBL the digest of the NAME.MOD it was written with
// ("model") and, for a class's model, the name of its set ("set"). The reader refuses members
// that do not belong together; files of older builds without these fields are read as before.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BuildModel.h"
#include "LineFile.h"
#include "SaveLock.h"
#include "TableIntake.h"

// Writes one set. Each model's files are written and flushed as it is added, to temporary
// files; commit puts them all in place, each model's NAME.PAT, NAME.DES, NAME.GRD, NAME.TBL and
// NAME.MOD in turn, and NAME.CLS last; then it removes what an earlier set of NAME left that is
// no member of this one (a NAME.TBL or NAME.CLS, the models of classes no longer there). From
// the first add to the end of commit it holds the one lock of NAME (NAME.lock), so that two
// builds of NAME take turns and each set ends up whole from one build. A writer dropped without
// commit replaces nothing.
class ModelSetWriter {
 public:
  // `models`: the names of the set's models, in order (NAME alone, or each class's
  // classModelNames); `classes`: the layout of a model per class, written as NAME.CLS, or
  // null for a model of two classes.
  ModelSetWriter(std::string name, std::vector<std::string> models, const TableLayout* classes,
                 const BuildOptions& options);
  ModelSetWriter(const ModelSetWriter&) = delete;
  ModelSetWriter& operator=(const ModelSetWriter&) = delete;
  ~ModelSetWriter();

  // The next model's files, written and flushed but not put in place, after the advice about a
  // model that cannot work. `layout`: its NAME.TBL, or null for a table in the plain form.
  // Refuses, before anything is written, files of other models that the set would replace
  // (ownFilesOnly) and a model whose files would not fit in the folder.
  PatternCounts add(const Model& model, const TrainingTable& table,
                    const LearningParameters& parameters, const TableLayout* layout);
  // Puts the set in place; fileWritten hears each model's four files as each is put in place.
  // A failure during the renames says which files were already replaced.
  void commit(const FileWritten& fileWritten);

 private:
  struct Member;
  void lock();
  void writeLayoutsAndIndex(std::unique_ptr<LineFileWriter>& index);
  std::string name_;
  std::vector<std::string> models_;
  std::optional<TableLayout> classes_;
  const BuildOptions& options_;
  std::string build_;
  std::unique_ptr<SaveLock> lock_;
  std::vector<std::unique_ptr<Member>> written_;
};

// Refuses, naming the files and what to do, when a set of NAME made of `models` would replace
// the files of a model that is not its own: NAME-CLASS's files that are no member of NAME's
// present index (nor name NAME as their set), or any NAME-CLASS.CLS. Nothing when `replace`.
void ownFilesOnly(const std::string& name, const std::vector<std::string>& models, bool replace);

// The digest of a file's bytes, as NAME.TBL keeps that of its NAME.MOD; "" when it cannot be
// read.
std::string fileDigest(const std::string& filename);

// NAME.TBL when it is there, checked to belong with NAME.MOD beside it (the digest it keeps)
// and to fit `model` (its attributes named as the model's). Refuses, saying to build the model
// again, a layout written with another NAME.MOD or for another model, and a damaged one.
std::optional<TableLayout> readSetLayout(const std::string& name, const Model* model = nullptr);

// NAME.CLS, checked: it names at least one class, one model per class, each a file name beside
// it, and every model's NAME.TBL carries the index's build. Refuses, saying what to do, an
// index with no classes, a damaged or absurdly nested one, and members of another build.
ClassIndex readClassIndex(const std::string& name);
