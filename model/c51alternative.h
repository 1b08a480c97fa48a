/*
 * Declares the alternative model object: text fields with setters that mark it dirty,
 * expected-value getters that forward to a privately held, lazily built outcome list, and load,
 * save and delete methods. Copying is disabled because the object owns its outcome list through a
 * unique_ptr.
 */
#pragma once

#include "model/outcomekind.h"
#include "platform/dao/rowsave.h"

#include <QString>

#include <memory>

namespace model {

class c52OutcomeList;
class c53Outcome;

// One candidate strategy: its Items row under group 26 and its outcome list.
class c51Alternative {
public:
    c51Alternative();
    // Defaulted in the .cpp, where c52OutcomeList is complete, because the unique_ptr member needs
    // the complete type to destroy it.
    ~c51Alternative();
    c51Alternative(const c51Alternative&) = delete;
    c51Alternative& operator=(const c51Alternative&) = delete;

    int ItemKey() const { return mItemKey; }
    QString ItemName() const { return mItemName; }
    void SetItemName(const QString& value);
    QString Heading() const { return mHeading; }
    void SetHeading(const QString& value);
    // ItemName, ". ", Heading.
    QString Label() const;
    QString Body() const { return mBody; }
    void SetBody(const QString& value);

    // These are not const: the first call to any of them may build and store the outcome list.
    float ExpectedScore();
    float ExpectedCategoryScore(int iKey);
    float ExpectedWgtObjScore(int iKey);
    float ExpectedRawObjScore(int iKey);
    float ExpectedSafetyScore();
    float ExpectedWgtSafetyScore(int iKey);
    float ExpectedRawSafetyScore(int iKey);
    double ExpectedProtection();
    float ExpectedNVCLoss();
    float ExpectedLoss();
    float ExpectedCost();
    float EstimatedCost();
    double EstimatedSize();   // whole acres, as large as the Target's fire size
    std::shared_ptr<c53Outcome> Outcome(OutcomeKind kind);
    int OutcomePercent(OutcomeKind kind);

    void Initialize(int aKey, const QString& sName, const QString& sHeading, const QString& sBody);
    void SaveChanges();
    void Delete();
    // True after any setter since the last Initialize.
    bool IsDirty() const { return mChanged; }

private:
    c52OutcomeList& OutcomeList();

    // Stays 0 until Initialize. An outcome list reached before then is initialized with key 0 and
    // keeps it.
    int mItemKey = 0;
    QString mItemName;
    QString mHeading;
    QString mBody;
    dao::ChangeFlag mChanged;
    std::unique_ptr<c52OutcomeList> mOutcomeList;
};

} // namespace model
