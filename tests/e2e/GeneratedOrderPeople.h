#pragma once
// The people, their numbers and their cards in the drawn months (GeneratedOrder.h): cards
// issued at the card window and typed on new records, in any spelling a clerk may type them
// (full-width, lower case, blanks around, an invisible character inside), a card handed from a
// leaver to another employee, the terminal's punches of the cards, and a card issued by one
// clerk while another saves the person's record from what he read before. The model here says
// who holds each card on each day and whose each punch is; the run asks the system's readers
// and compares.
//
// The actions' fields: `amount` the card (0 KA01, 1 KA02, 2 the code E01, which is the first
// person's 工号), `holding` the spelling the card is typed in (see kSpellings), `day` the day of
// July the card is issued, the newcomer starts or the card punches. A card issued with `type` 1 is
// dated `day` days after today: the card of one whose leaving is dated ahead, handed on on his
// last day (refused) or the day after.
//
// Beside them the identities: new records and staged hires with an identity number (身份证)
// typed in any spelling (x or X last, full-width digits, a blank or a zero-width space inside),
// and the staff number typed on the record (a fresh one, another's 工号 full-width, a card's
// code with blanks around, one with a zero-width space inside); two clerks saving one person at
// once on two connections. `amount` is the identity number (0 or 1), `holding` its spelling,
// `dept` the staff number typed (see kNumberChoices): the last three type the first 正式工号
// given at the desk, which is another's, as given, full-width or with blanks around. The card
// window may type that 正式工号 as a card too (`amount` kCards), in any spelling.

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace q {
class Db;
}

namespace qt_test::generated {

struct Action;
struct OrderModel;
enum class ActionKind;
enum class OrderInvariant;

// How a clerk may type a card code; the last one holds a zero-width space and is refused.
inline constexpr int kSpellings = 5;
enum class Spelling { AsIs, FullWidth, LowerCase, Blanks, ZeroWidth };
QString cardCode(int card);
QString typedCard(int card, int spelling);
inline constexpr int kIdentities = 2;
inline constexpr int kNumberChoices = 7;
enum class NumberChoice {
    Fresh,
    AnothersFullWidth,
    CardWithBlanks,
    ZeroWidth,
    Formal,
    FormalFullWidth,
    FormalWithBlanks
};
QString identityNumber(int id);
QString typedIdentity(int id, int spelling);

// Who holds a card: a person of the company (his index), a newcomer (kNewcomer + his index) or
// a record of the identities (kRecord + its serial).
inline constexpr int kNewcomer = 100;
inline constexpr int kRecord = 200;
inline constexpr int kMaxNewcomers = 3;
inline constexpr int kCards = 3;

// What the actions of cards should have done.
struct PeopleModel
{
    struct Holding
    {
        int card = 0;
        int who = 0;
        QDate from, until; // until: the first day no longer held; invalid: still held
        bool holds(const QDate& d) const { return d >= from && (!until.isValid() || d < until); }
    };
    std::vector<Holding> holdings;                  // in the order they were written
    std::vector<std::pair<int, QDateTime>> punches; // (card, when) the terminal punched
    std::vector<QDate> newcomers;                   // each newcomer's first day
    std::vector<std::pair<int, int>> carried;       // (who, card) the records carry now
    QDate clock{2024, 7, 1};                        // the card window issues cards in day order
    std::map<int, QDate> lastDays;                  // of the people whose leaving is dated ahead
    bool recordChanged = false;                     // the last issue changed the card his record carries
    // Who carries his card on his record in small letters: the record keeps a card as typed (its
    // compatibility form, blanks trimmed), so a card issued again in other letters changes it.
    std::set<int> typedSmall;

    // Who holds each identity number: nobody, a record saved, a hire staged.
    enum class IdHolder { Nobody, Employed, Staged };
    std::vector<IdHolder> identities{IdHolder::Nobody, IdHolder::Nobody};
    std::vector<int> idRecord{-1, -1};           // the record holding it, when known (-1: none or one of two)
    int serial = 0;                              // the records' staff numbers drawn, P01 on
    std::vector<int> records;                    // the serials of the records saved
    int cardNumber = -1;                         // the record whose staff number is KA01's code; -1: none
    bool numberRefused = false;                  // the last hire agreed was refused its number
    std::vector<int> hired;                      // the serials of the hires agreed under them
    std::vector<std::pair<int, QString>> formal; // (kRecord + serial, 正式工号) given at the desk
    int formalTyped = 0; // times the first 正式工号 was typed as another's number or card
    std::set<int> identityChanged; // the people whose identity a change through the desk typed
    std::vector<int> idPerson{-1, -1}; // the person of the company holding each identity, -1: none
    std::map<int, int> renamed;        // times each person's record was saved with a new name
    QString formalOf(int who) const;
    // The first 正式工号 given at the desk that is a number of its own (not a card's code);
    // empty when none was.
    QString firstFormal() const;
    bool cardEverHeld(int card) const;

    int carrierOf(int card) const; // -1: no record carries it
    int cardOf(int who) const;     // -1: his record carries none
    // Whose a punch of the card on the day is: its holder's that day, else the person whose
    // 工号 the code is; -1 for nobody.
    int ownerOf(int card, const QDate& day) const;
};

// The model side, called from OrderModel.
bool peopleAllowed(const OrderModel& m, const Action& a);
void peopleApply(OrderModel& m, const Action& a);
const char* peopleKindName(ActionKind k);
void showPeopleAction(const Action& a, std::ostream& os);
// Every action of cards the state allows, offered one by one.
void offerPeopleActions(const OrderModel& m, const std::function<void(const Action&)>& offer);
// Whether the action trips a fault awaiting its mend (see Awaiting).
bool peopleAwaitingMend(const OrderModel& m, const Action& a);
// How often the family is drawn against one month's kind of weight 1, and each of its kinds
// within it, in the state reached: the steps that finish what the family began (a 正式工号 for
// a hire agreed, punches once a card is held, a leaver's card given on) come more often than the
// steps that begin something.
int peopleFamilyWeight(const OrderModel& m);
int peopleKindWeight(const OrderModel& m, ActionKind k);

// The run side, called from OrderRun: what it needs of the run.
struct PeopleRun
{
    q::Db& db;                                    // the first clerk's connection
    // Two clerks at once (twoClerksAtOnce): the holder on the first clerk's connection keeps its
    // locks until the waiter, on a connection of its own, waits for them; the waiter's failure.
    std::function<QString(const std::function<void(q::Db&)>&, const std::function<void(q::Db&)>&)> twoClerks;
    std::function<QString(int)> staffNo;          // of a person of the company
    std::function<void(const std::string&)> fail; // a failure found after the action
    std::function<bool(OrderInvariant)> checked;  // whether the invariant is checked here
    std::function<void(const std::vector<std::pair<QString, QDateTime>>&)> upload; // the terminal's punches
    QString approverPost; // the post of the approver of the sheets, who approves the hires too
};
void performPeople(PeopleRun& run, const Action& a, const OrderModel& after);
void checkPeople(PeopleRun& run, const Action& a, const OrderModel& after);

} // namespace qt_test::generated
