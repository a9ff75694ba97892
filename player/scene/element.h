#pragma once
#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "player/files/geometry.h"
#include "player/files/stopwatch.h"
#include "player/graphics/image_buffer.h"

class TBag;
class TDataList;
class TGameController;
class TPerson;
class TRunningAnimation;
class TScreen;
class TSprite;

// One border point.  A polygon's vertices follow each other, the first
// flagged startsPolygon, then a closing entry repeating the first vertex;
// an unflagged entry forms an edge from the entry before it.
struct TPolygonEdge {
  int x = 0;
  int y = 0;
  bool startsPolygon = false;
};

// (-10000, -10000) separates the polygons of a point list.
constexpr int kPolygonSeparator = -10000;

// Appends the border vertices of a point list whose polygons are divided
// by the points separates picks: each polygon's first vertex flagged
// startsPolygon, and a polygon closed by an unflagged copy of its first
// vertex (not one whose only point ends the list).
void appendPolygonEdges(const std::vector<TPoint>& points, bool (*separates)(const TPoint&),
                        std::vector<TPolygonEdge>& edges);

// Border polygons from a point list with separators: the edges, their
// bounding rectangle and a point inside them that hit tests count towards.
// A list of fewer than three points changes nothing (false).
bool buildPolygonBorder(const std::vector<TPoint>& points, TRect& rect, std::vector<TPolygonEdge>& edges,
                        TPoint& innerPoint);
// Border edges crossed by the segment a-b.  Counted half-open: a vertex on
// the segment belongs to the side that its line leaves positive, so a
// segment through a vertex counts once when it passes into the other side
// and not at all when it only touches the border.
int countBorderCrossings(const std::vector<TPolygonEdge>& edges, const TPoint& a, const TPoint& b);
bool liesOnBorder(const std::vector<TPolygonEdge>& edges, const TPoint& p);
// The point lies in the rectangle (inclusive) and, with a border of three
// or more entries, inside the border or on it.
bool borderContains(const TRect& rect, const std::vector<TPolygonEdge>& edges, const TPoint& innerPoint,
                    const TPoint& p);

enum TInteractionKind : int {
  kInteractionNone = 0,
  kInteractionLeftClick = 1,
  kInteractionRightClick = 2,
  kInteractionDoubleClick = 3,
  kInteractionLongPress = 4,  // released after a hold
  kInteractionEnter = 5,      // the cursor enters the element
  kInteractionLeave = 6,      // the cursor leaves it
};

// One interaction of the player with an element.
struct TInteraction {
  TInteractionKind kind = kInteractionNone;
  TDataHandle command;  // Button of the active command, empty for none
  TDataHandle item;     // Object of the held item, empty for none
  // The held item is carried by the cursor, not chosen as the first object
  // of a two-object command.
  bool itemPicked = false;
  TPerson* person = nullptr;  // the current person when it is on the screen
  TScreen* screen = nullptr;
  TBag* commandBag = nullptr;  // gives the command (the interface bag)
  TBag* itemBag = nullptr;     // shows the items (the active bag)
};

// What one handleInteraction call found and did.
struct TInteractionOutcome {
  int matchedType = 0;  // ActionExecutionType of the action that ran
  bool actionRan = false;
  bool reached = false;
  bool commentWanted = false;
  bool itemPickedCase = false;
  bool commandChanged = false;
  bool anyItemSeen = false;
  bool enterOrLeave = false;
};

// Where the active command may be used; the screen's hit test passes it to
// each element.
struct TUseMode {
  bool objects = true;
  bool persons = true;
  TDataHandle excludedPerson;
};

// The codes an interaction gives (values of ActionExecutionType).
using TEventCodes = std::vector<int>;

// Everything drawn on a screen or in a bag that the player can interact
// with: it refers to one record (Button, Object or Person) and reads its
// fields by element id.
class TElement {
 public:
  TElement();
  explicit TElement(const TDataHandle& record);
  virtual ~TElement();
  TElement(const TElement&) = delete;
  TElement& operator=(const TElement&) = delete;

  virtual void handleInteraction(TInteraction& interaction, TGameController* game);
  virtual bool hitTestForCommand(const TPoint& world, const TUseMode& useMode);
  virtual bool containsPoint(const TPoint& world) const;
  virtual bool isWalkable() const;
  virtual bool isReachedBy(TPerson* person) const;
  virtual void turnPersonTowards(TPerson* person);
  virtual void walkPersonHere(TPerson* person);
  virtual int getDepth() const;
  virtual void setActive(bool active);
  virtual void setSelected(bool selected);
  virtual void draw();
  virtual void releaseGraphics();
  virtual std::string getName() const;
  virtual void addAnimation(TRunningAnimation* animation);
  virtual void removeAnimation(TRunningAnimation* animation);
  virtual void loadState();
  virtual void saveState();
  virtual void beforeInteraction(TInteraction& interaction, TGameController* game);
  virtual void afterInteraction(TInteraction& interaction, TInteractionOutcome& outcome, TGameController* game);
  virtual void getActions(TDataList& actions);
  virtual bool receiveItem(TInteraction& interaction);

  const TDataHandle& getRecord() const { return mRecord; }
  const TPoint& getPosition() const { return mPosition; }
  void setPosition(const TPoint& position) { mPosition = position; }
  const TRect& getRect() const { return mRect; }
  bool isActive() const { return mActive; }
  float getAlpha() const { return mAlpha; }
  TColorWord getTint() const { return mTint; }
  TSprite* getSprite() const { return mSprite; }
  TRunningAnimation* getCurrentAnimation() const { return mCurrentAnimation; }
  const std::vector<TRunningAnimation*>& getFurtherAnimations() const { return mFurtherAnimations; }
  bool isAnimationMoving() const;

  void fadeTo(int percent, int milliseconds);
  void fadeStep();

  // Border polygons from a point list with separators; also the bounding
  // rectangle and the inner point the hit test counts towards.
  void setPolygon(const std::vector<TPoint>& points);
  const std::vector<TPolygonEdge>& getBorder() const { return mBorder; }
  const TPoint& getInnerPoint() const { return mInnerPoint; }
  // Border edges crossed by the segment a-b (countBorderCrossings).
  int crossingCount(const TPoint& a, const TPoint& b) const;
  // The point lies on a border edge.
  bool isOnBorder(const TPoint& p) const;

  void attachAnimation(TRunningAnimation* animation);
  // The one way an animation becomes (or stops being, with null) the
  // element's current animation: it is then never a further animation too.
  void setCurrentAnimation(TRunningAnimation* animation);

  // The event codes of an interaction with this element, in matching order.
  void buildEventCodes(const TInteraction& interaction, TEventCodes& codes, TInteractionOutcome& outcome) const;
  // Starts the first action (list order) that matches one of the codes
  // (code order); true when one started.
  static bool runMatchingActions(const TDataList& actions, const TEventCodes& codes,
                                 const TInteraction& interaction, TInteractionOutcome& outcome);

 protected:
  TDataHandle mRecord;
  TPoint mPosition{-1, -1};
  int mDepth = -1;
  bool mNoWalk = false;
  TRect mRect{-1, -1, -1, -1};
  bool mActive = true;
  TSprite* mSprite = nullptr;
  TColorWord mTint = kNoTint;
  bool mNoDefaultReaction = false;
  TRunningAnimation* mCurrentAnimation = nullptr;
  std::vector<TRunningAnimation*> mFurtherAnimations;
  float mAlpha = 1.0f;
  float mFadeStart = 1.0f;
  float mFadeTarget = 1.0f;
  int mFadeDuration = 0;
  TStopwatch mFadeClock;
  std::vector<TPolygonEdge> mBorder;
  TPoint mInnerPoint{-1, -1};
};

// The alpha of a linear fade from start to target over duration
// milliseconds, elapsed milliseconds after it began.
float fadedAlpha(float start, float target, int duration, int elapsed);

// The draw-order predicate: a is drawn before (behind) b.
bool compareDepth(const TElement* a, const TElement* b);

// The tint of a scene at a brightness: white at exactly 1.0, else an
// opaque grey of brightness x 255.
TColorWord brightnessTint(float brightness);

// Sees every action an element starts (tests watch interactions with it).
using TActionStartObserver = void (*)(const TDataHandle& action);
void setActionStartObserver(TActionStartObserver observer);
