// The client calls loadData with a comment document:
//   <iContents><icontent><iuserName/><ititle/><iUpdateTime/><icontent/><itype/></icontent>...</iContents>
// each page of comments is added below the last; "" means there is no more.
// Every field is the users' text: it is inserted as text, never as markup.
function childText(element, name) {
  for (var i = 0; i < element.children.length; ++i) {
    if (element.children[i].localName === name) return element.children[i].textContent;
  }
  return "";
}

function span(cls, text) {
  var s = document.createElement("span");
  s.className = cls;
  s.textContent = text;
  return s;
}

function loadData(text) {
  var list = document.getElementById("comments");
  if (!text) {
    document.getElementById("more").style.display = "none";
    if (list.children.length === 0) document.getElementById("none").style.display = "block";
    else document.getElementById("end").style.display = "block";
    return 0;
  }
  var doc = new DOMParser().parseFromString(text, "application/xml");
  var root = doc.documentElement;
  if (!root || root.localName !== "iContents") return -1;
  var added = 0;
  for (var i = 0; i < root.children.length; ++i) {
    var item = root.children[i];
    if (item.localName !== "icontent") continue;
    var div = document.createElement("div");
    div.className = "comment";
    div.appendChild(span("when", childText(item, "iUpdateTime")));
    div.appendChild(span("who", childText(item, "iuserName")));
    div.appendChild(span("what", childText(item, "itype") + childText(item, "ititle")));
    var body = document.createElement("div");
    body.className = "body";
    body.textContent = childText(item, "icontent");
    div.appendChild(body);
    list.appendChild(div);
    ++added;
  }
  document.getElementById("none").style.display = "none";
  return added;
}

// A new size of the page (the window maximised, restored, full screen)
// shows the comment that was first in sight where the user left it, as far
// as the region can scroll, rather than the same distance from the top,
// which the new width and height make a different place.
(function () {
  var region = document.getElementById("page");
  var place = null;  // {comment, offset}: the first comment in sight, how far the region's top lies into it
  var size = innerWidth + "x" + innerHeight;
  var restored = -1;  // the scroll position the last new size gave

  function firstInSight() {
    var top = region.getBoundingClientRect().top;
    var list = document.getElementById("comments").children;
    for (var i = 0; i < list.length; ++i) {
      var r = list[i].getBoundingClientRect();
      if (r.bottom > top) return { comment: list[i], offset: top - r.top };
    }
    return null;
  }

  region.addEventListener("scroll", function () {
    // The region clamped to a new size, or put back by it, is no scroll of the user's.
    if (innerWidth + "x" + innerHeight !== size || region.scrollTop === restored) return;
    restored = -1;
    place = region.scrollTop > 0 ? firstInSight() : null;
  });

  addEventListener("resize", function () {
    size = innerWidth + "x" + innerHeight;
    if (!place || !place.comment.isConnected) return;
    var at = place.comment.getBoundingClientRect().top - region.getBoundingClientRect().top + region.scrollTop;
    region.scrollTop = at + place.offset;
    restored = region.scrollTop;  // as far as the region can scroll
  });
})();
